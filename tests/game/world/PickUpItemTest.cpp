/*
 * Checks how an item at a spawn point is collected and how it is animated. Build() assembles the
 * scene and runs one frame of zero length; after that the tests either call OnTriggerStay() with
 * the vehicle's collider or step frames and watch the item move. Collection depends on the
 * vehicle's tag, its speed and the cab's doors, while animation depends on the drive's isStart
 * flag. Outcomes are read from the game's fuel and count, the spawn point and the sounds played,
 * and the parameterised suites inherit the same scene.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Sprite.h"
#include "game/world/PickUpItem.h"
#include "game/world/PickUpItemsSpawn.h"
#include "game/world/Train.h"
#include "game/world/WorldFixture.h"

using namespace engine;
using game::PickUpItem;
using game::PickUpItemsSpawn;
using game::Train;

namespace {

// One pixel is enough, since the tests ask which sprite was chosen and not how it looks.
std::shared_ptr<Sprite> Image(const std::string& name) {
    return std::make_shared<Sprite>(name, 1, 1, std::vector<std::uint8_t>(4, 255));
}

// A spawn point holding one item, a touching vehicle's collider, a camera and (unless asked
// otherwise) a train cab. The cab is disabled: only its isDoorOpen counts here.
class PickUpItemScene : public testing_support::WorldFixture {
protected:
    // configure runs before the point is activated, so its settings are in place when the item is
    // first enabled. With withCab false the cab pointer stays null, and StandWithDoors() then sets
    // the speed alone.
    void Build(const std::string& itemTag, bool withCab = true,
               const std::function<void(PickUpItem&)>& configure = {}) {
        if (withCab) {
            Object& cabObject = Staged("Cab");
            cab = &cabObject.AddComponent<Train>();
            cab->SetEnabled(false);
            cabObject.SetActive(true);
        }
        Object& cameraObject = Staged("Camera");
        cameraObject.SetTag(Camera::kMainCameraTag);
        cameraObject.transform().SetPosition(glm::vec3(0, 1.5f, -10));
        camera = &cameraObject.AddComponent<Camera>();
        cameraObject.SetActive(true);

        Object& point = Staged("Point");
        Object& itemObject = engine().CreateObject("Item", &point);
        itemObject.SetTag(itemTag);
        itemObject.transform().SetPosition(glm::vec3(0, 1.5f, 0));
        spawn = &point.AddComponent<PickUpItemsSpawn>();
        spawn->itemModel = itemObject;
        spawn->manualSpawner = true;
        spawn->isSpawn = true;
        Object& look = engine().CreateObject("Look", &itemObject);
        // The sprite stands 2 to the side of its item, so the billboard test can tell a direction
        // taken from the sprite, (2, 1.5, 0), from one taken from the item, (0, 1.5, 0).
        look.transform().SetPosition(glm::vec3(2, 1.5f, 0));
        sprite = &look.AddComponent<SpriteRenderer>();
        item = &itemObject.AddComponent<PickUpItem>();
        item->variants = {Image("Man"), Image("Woman"), Image("Child")};
        item->renderer = sprite;
        item->ItemSpawn = spawn;
        // The item compares its own tag with these two, case included. itemTag therefore picks the
        // effect of a collection, and a tag that matches neither brings no fuel and no count.
        item->tagForFuel = "Fuel";
        item->tagForPickUpItems = "Passenger";
        item->speed = 1;
        if (configure) {
            configure(*item);
        }
        point.SetActive(true);

        Object& vehicle = engine().CreateObject("Vehicle");
        vehicle.SetTag("Player");
        touching = &vehicle.AddComponent<BoxCollider>();
        Frames(1, 0);  // first enabled: the item takes its collaborators and its look
        // Drops the sounds of the setup, so that the next Played() holds those of the test itself.
        Played();
    }
    void StandWithDoors(bool open) {
        game->carSpeed = 0;
        if (cab) {
            cab->isDoorOpen = open;
        }
    }
    // Needs both the point's flag and the active object, so !Shown() is already true when just one
    // of them has changed.
    bool Shown() const { return spawn->isSpawn && item->object().activeSelf(); }
    float Height() const { return item->transform().position().y; }

    Train* cab = nullptr;
    Camera* camera = nullptr;
    PickUpItemsSpawn* spawn = nullptr;
    SpriteRenderer* sprite = nullptr;
    PickUpItem* item = nullptr;
    BoxCollider* touching = nullptr;
};

using PickUpItemTest = PickUpItemScene;

TEST_F(PickUpItemTest, FirstEnabledTakesItsCollaboratorsAndOneRandomLook) {
    Random::Seed(7);
    // Range(0, 3) gives 0, 1 or 2, an index into the three variants. Seeding again makes the
    // item's draw in Build() repeat this one, provided nothing else draws before it.
    const int expected = Random::Range(0, 3);
    Random::Seed(7);
    Build("Passenger");
    EXPECT_EQ(item->GS.Get(), game);
    EXPECT_EQ(item->trainScript.Get(), cab);
    EXPECT_EQ(item->mainCamera.Get(), camera);
    EXPECT_EQ(sprite->sprite, item->variants[static_cast<std::size_t>(expected)]);
    EXPECT_EQ(item->direction, glm::vec3(0, 0, 0));
    spawn->UnSpawnItem();
    spawn->SpawnItem();
    Frames(1, 0.25f);
    EXPECT_EQ(sprite->sprite, item->variants[static_cast<std::size_t>(expected)])
        << "shown again, it keeps its look";
}

struct GateCase {
    const char* vehicleTag;
    float speed;
    bool doorsOpen;
    bool collected;
};
std::ostream& operator<<(std::ostream& os, const GateCase& c) {
    return os << c.vehicleTag << " at " << c.speed << (c.doorsOpen ? ", doors open" : ", closed");
}

class PickUpItemGate : public PickUpItemScene, public testing::WithParamInterface<GateCase> {};

TEST_P(PickUpItemGate, CollectedOnlyByAStandingPlayerWithTheDoorsOpen) {
    const GateCase& c = GetParam();
    Build("Passenger");
    touching->object().SetTag(c.vehicleTag);
    StandWithDoors(c.doorsOpen);
    // Has to come after StandWithDoors(), which sets the speed to 0.
    game->carSpeed = c.speed;
    item->OnTriggerStay(*touching);
    EXPECT_EQ(!Shown(), c.collected);
    EXPECT_EQ(game->countPickUpItems, c.collected ? 1 : 0);
    EXPECT_EQ(Played().size(), c.collected ? 1u : 0u);
}

// The first case meets all the conditions and each of the others breaks a single one. The tag is
// case-sensitive, and the speed has no tolerance: 0.001 already counts as moving.
INSTANTIATE_TEST_SUITE_P(
    Cases, PickUpItemGate,
    testing::Values(GateCase{"Player", 0, true, true}, GateCase{"AICars", 0, true, false},
                    GateCase{"player", 0, true, false}, GateCase{"Player", 0.001f, true, false},
                    GateCase{"Player", 12, true, false}, GateCase{"Player", 0, false, false}));

TEST_F(PickUpItemTest, NoCabMeansNoCollection) {
    Build("Passenger", false);
    StandWithDoors(true);
    // With no cab there are no doors to be open, so the item stays, and the missing reference logs
    // no error.
    item->OnTriggerStay(*touching);
    EXPECT_TRUE(Shown());
    EXPECT_EQ(game->countPickUpItems, 0);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(PickUpItemTest, AStreetItemWithoutACabIsCollectedByAStandingPlayerOnly) {
    Build("Fuel", false);
    item->collectWithoutCab = true;
    game->fuel = 0.2f;
    game->jerrycan = 0.3f;
    const float before = game->fuel;
    game->carSpeed = 3;
    item->OnTriggerStay(*touching);
    EXPECT_TRUE(Shown()) << "not while rolling through";
    game->carSpeed = 0;
    item->OnTriggerStay(*touching);
    EXPECT_FALSE(Shown());
    // The amount added varies, so the test asks only for more fuel than before.
    EXPECT_GT(game->fuel, before);
}

TEST_F(PickUpItemTest, OtherVehiclesAreTurnedAwayBeforeTheDriveIsRead) {
    Build("Passenger");
    StandWithDoors(true);
    engine().DestroyImmediate(game->object());  // reading the drive controller would now throw
    touching->object().SetTag("AICars");
    EXPECT_NO_THROW(item->OnTriggerStay(*touching));
    touching->object().SetTag("Player");
    // This throw shows that the drive controller is really gone, so the quiet call for the other
    // vehicle means its tag was checked first.
    EXPECT_THROW(item->OnTriggerStay(*touching), EmptyRefError);
    EXPECT_TRUE(Shown());
}

TEST_F(PickUpItemTest, AStandingPlayerWaitsForTheDoorsToOpen) {
    Build("Passenger");
    StandWithDoors(false);
    // Contact with closed doors leaves the item untouched however often it repeats, so the same
    // stay can still collect it later.
    item->OnTriggerStay(*touching);
    item->OnTriggerStay(*touching);
    EXPECT_TRUE(Shown());
    cab->isDoorOpen = true;
    item->OnTriggerStay(*touching);
    EXPECT_FALSE(Shown());
    EXPECT_EQ(game->countPickUpItems, 1);
}

// fuel and count are the values expected after one collection that starts from 0.95 and 0.
struct KindCase {
    const char* itemTag;
    float fuel;
    int count;
};
std::ostream& operator<<(std::ostream& os, const KindCase& c) {
    return os << c.itemTag;
}

class PickUpItemKind : public PickUpItemScene, public testing::WithParamInterface<KindCase> {};

TEST_P(PickUpItemKind, ItsOwnTagDecidesBetweenFuelCountAndNeither) {
    const KindCase& c = GetParam();
    // 0.95 plus about 0.3 would pass a full tank; the expected value is 1, so the sum is capped
    // there.
    game->fuel = 0.95f;
    game->jerrycan = 0.3f;  // a full tank whatever the jitter
    Build(c.itemTag);
    StandWithDoors(true);
    item->OnTriggerStay(*touching);
    EXPECT_FLOAT_EQ(game->fuel, c.fuel);
    EXPECT_EQ(game->countPickUpItems, c.count);
    // The sound, the hiding and the 30 second delay follow for all four tags, even those that
    // change neither fuel nor count.
    EXPECT_EQ(Played(), std::vector<std::string>{"PickUp"});
    EXPECT_FALSE(Shown());
    EXPECT_FLOAT_EQ(spawn->respawnTimer, 30);
}

INSTANTIATE_TEST_SUITE_P(Cases, PickUpItemKind,
                         testing::Values(KindCase{"Fuel", 1, 0}, KindCase{"Passenger", 0.95f, 1},
                                         KindCase{"fuel", 0.95f, 0},
                                         KindCase{"Untagged", 0.95f, 0}));

// --- animation -------------------------------------------------------------------------------

TEST_F(PickUpItemTest, StillUntilTheDriveStartsAndAgainAfterItEnds) {
    Build("Passenger", true, [](PickUpItem& i) {
        i.isMoved = true;
        i.isRotate = true;
        i.direction = glm::vec3(0, 1, 0);
    });
    game->isStart = false;
    Frames(4, 0.25f);
    EXPECT_FLOAT_EQ(Height(), 1.5f);
    EXPECT_NEAR(item->transform().eulerAngles().y, 0, 1e-4f);
    game->isStart = true;
    Frames(1, 0.25f);
    // One step is speed 1 * 0.25 s, so 1.5 becomes 1.75, which is still below the 1.8 where the
    // item would turn back.
    EXPECT_FLOAT_EQ(Height(), 1.75f);
    // 25 degrees in a quarter of a second is a spin of 100 degrees a second.
    EXPECT_NEAR(item->transform().eulerAngles().y, 25, 1e-3f);
    // Clearing the flag freezes the item where it stands; neither the height nor the angle goes
    // back to its start.
    game->isStart = false;  // game over
    Frames(4, 0.25f);
    EXPECT_FLOAT_EQ(Height(), 1.75f);
    EXPECT_NEAR(item->transform().eulerAngles().y, 25, 1e-3f);
}

struct BobCase {
    float startHeight;
    float afterOneFrame;
};
std::ostream& operator<<(std::ostream& os, const BobCase& c) {
    return os << "from " << c.startHeight;
}

class PickUpItemBob : public PickUpItemScene, public testing::WithParamInterface<BobCase> {};

// From rest the item heads up at or below 1.3, down at or above 1.8, and between the two keeps
// its zero direction.
TEST_P(PickUpItemBob, FirstStepDependsOnTheStartHeight) {
    Build("Passenger", true, [](PickUpItem& i) { i.isMoved = true; });
    game->isStart = true;
    item->transform().SetPosition(glm::vec3(0, GetParam().startHeight, 0));
    Frames(1, 0.125f);
    EXPECT_FLOAT_EQ(Height(), GetParam().afterOneFrame);
}

// The direction is chosen before the step of the same frame, which is 1 * 0.125 s. From 1.3 the
// item rises to 1.425, from 1.8 it sinks to 1.675, and from 1.5 it has no direction yet and stays.
// Both limits themselves count as reached.
INSTANTIATE_TEST_SUITE_P(Cases, PickUpItemBob,
                         testing::Values(BobCase{1.0f, 1.125f}, BobCase{1.3f, 1.425f},
                                         BobCase{1.5f, 1.5f}, BobCase{1.8f, 1.675f},
                                         BobCase{2.0f, 1.875f}));

TEST_F(PickUpItemTest, BobRunsBetweenOnePointThreeAndOnePointEight) {
    Build("Passenger", true, [](PickUpItem& i) {
        i.isMoved = true;
        i.speed = 0.5f;
    });
    item->transform().SetPosition(glm::vec3(0, 1.3f, 0));
    game->isStart = true;
    float low = 10, high = 0;
    int turns = 0;
    // The direction is still zero here, so the first upward move is counted as a turn too.
    float last = item->direction.y;
    for (int frame = 0; frame < 200; ++frame) {
        Frames(1, 0.0625f);
        low = std::min(low, Height());
        high = std::max(high, Height());
        if (item->direction.y != last) {
            ++turns;
            last = item->direction.y;
        }
    }
    // The item turns after it has reached a limit, so it may pass it by up to one step, 0.03125.
    const float step = 0.5f * 0.0625f;
    EXPECT_GE(low, 1.3f - step - 1e-4f);
    EXPECT_LE(high, 1.8f + step + 1e-4f);
    EXPECT_GE(high, 1.8f - 1e-4f);
    // A leg of 0.5 at 0.5 a second takes one second, or 16 frames, so 200 frames hold about twelve
    // legs; four turns is a loose minimum.
    EXPECT_GE(turns, 4);
}

TEST_F(PickUpItemTest, BillboardFacesTheCameraAndNeitherBobsNorSpins) {
    // Bobbing and spinning are both switched on, with a direction already set, so standing still
    // proves that the billboard setting overrides them.
    Build("Passenger", true, [](PickUpItem& i) {
        i.isBillBoard = true;
        i.isMoved = true;
        i.isRotate = true;
        i.direction = glm::vec3(0, 1, 0);
    });
    Frames(2, 0.25f);
    EXPECT_EQ(sprite->transform().rotation(), glm::quat(1, 0, 0, 0)) << "not before the start";
    game->isStart = true;
    Frames(1, 0.25f);
    const glm::vec3 toCamera =
        glm::normalize(camera->transform().position() - sprite->transform().position());
    const glm::vec3 forward = sprite->transform().forward();
    EXPECT_NEAR(glm::dot(forward, toCamera), 1, 1e-4f);
    EXPECT_FLOAT_EQ(Height(), 1.5f);
    // The turn toward the camera is applied to the sprite's object; the item above it keeps its
    // own rotation.
    EXPECT_NEAR(item->transform().eulerAngles().y, 0, 1e-4f);
}

TEST_F(PickUpItemTest, PausedGameTimeHoldsTheAnimation) {
    Build("Passenger", true, [](PickUpItem& i) {
        i.isMoved = true;
        i.isRotate = true;
        i.direction = glm::vec3(0, 1, 0);
    });
    game->isStart = true;
    // Four frames at a scale of 0 add up to no game time, so the step and the spin are both 0
    // although the drive has started.
    engine().time().timeScale = 0;
    Frames(4, 0.25f);
    EXPECT_FLOAT_EQ(Height(), 1.5f);
    EXPECT_NEAR(item->transform().eulerAngles().y, 0, 1e-4f);
}

}  // namespace
