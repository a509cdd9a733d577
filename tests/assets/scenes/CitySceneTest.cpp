/*
 * Plays the City scene frame by frame with simulated keys and clicks and checks what the car, the
 * HUD, the sounds and the wallet do. CitySceneTest loads the scene and starts a drive in the
 * starter car; its helpers place that car, hold keys and read positions. CityGarageTest builds on
 * it to step through the garage, open cars by stored keys, coins or a video, and drive them out. A
 * load brings a fresh scene while stored settings last through the test, so objects are looked up
 * again after a load and open locks stay open.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "app/AutoplayPress.h"
#include "assets/scenes/ShippedSceneFixture.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/MathUtil.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/Input.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/Label.h"
#include "game/drive/CarRecovery.h"
#include "game/drive/GameSettings.h"
#include "game/drive/HoldButton.h"
#include "game/drive/MakeGame.h"
#include "game/frontend/MakeSelect.h"
#include "game/frontend/PauseMenu.h"
#include "game/rewards/RewardedVideoController.h"
#include "game/world/CarImpacts.h"
#include "game/world/ChaseCamera.h"
#include "game/world/EngineSound.h"
#include "game/world/PickUpFinder.h"
#include "game/world/PickUpItemsSpawn.h"
#include "game/world/Underwater.h"
#include "game/world/WaterZone.h"
#include "game/world/WaypointRoute.h"
#include "game/world/WorldEdge.h"
#include "vehicles/CarController.h"

using engine::Input;

namespace {

// The City scene with its drive opened from the selection screen.
class CitySceneTest : public testing_support::ShippedSceneFixture {
protected:
    // sounds_ already exists when this body runs, as its initialiser comes first. The destructor
    // takes the recorder out again so that the next test does not play into it.
    CitySceneTest() { engine::AudioBackend::Use(sounds_); }
    ~CitySceneTest() override { engine::AudioBackend::Use(nullptr); }
    engine::RecordingAudioBackend& audio() { return *sounds_; }
    std::shared_ptr<engine::RecordingAudioBackend> sounds_ =
        std::make_shared<engine::RecordingAudioBackend>();

    // Loads the City anew on each call, so references taken before it must be looked up again. A
    // failed ASSERT in here leaves this helper and not the calling test. The frame after the click
    // lets the drive begin before the caller looks at it.
    void Drive() {
        ASSERT_TRUE(Load("City")) << testing::PrintToString(Errors());
        Run(1);
        Click("/Select/SelectUI/Drive");
        Run(1);
    }
    engine::Object& Car() { return *engine().Find("/World/PlayerCar"); }
    glm::vec3 CarPosition() { return Car().transform().position(); }
    // Puts the car standing at a place, heading along yaw degrees.
    void Place(const glm::vec3& at, float yaw) {
        // Yaw 0 faces +z and -90 faces -x. The speeds are cleared because a body moved by its
        // transform would otherwise carry on with its old motion from the new place.
        Car().transform().SetPositionAndRotation(at, engine::math::EulerToQuat({0, yaw, 0}));
        auto* body = Car().GetComponent<engine::Rigidbody>();
        body->velocity = {0, 0, 0};
        body->angularVelocity = {0, 0, 0};
    }
    // The extra frame after the release lets the game see the key up, so the total is frames + 1.
    void Hold(const std::string& key, int frames) {
        Input::SetKey(key, true);
        Run(frames);
        Input::SetKey(key, false);
        Run(1);
    }
};

TEST_F(CitySceneTest, LoadsAndDrivesTenSecondsWithACleanLog) {
    Drive();
    EXPECT_TRUE(engine().Find("/Canvas/HUD")->activeInHierarchy());
    EXPECT_FALSE(engine().Find("/Select")->activeSelf());
    EXPECT_EQ(engine().time().timeScale, 1);
    const glm::vec3 start = CarPosition();
    // With the frame after each release this makes 301 + 61 + 240 = 602 frames: straight on, a
    // left turn, then rolling without keys.
    Hold("up", 300);
    Hold("left", 60);
    Run(240);
    EXPECT_TRUE(Errors().empty()) << testing::PrintToString(Errors());
    EXPECT_TRUE(Warnings().empty()) << testing::PrintToString(Warnings());
    EXPECT_GT(glm::distance(CarPosition(), start), 50.0f);
    auto& game = *engine().Find("/Game")->GetComponent<game::MakeGame>();
    EXPECT_GT(game.currentDistance, 50.0f);
    EXPECT_LT(game.fuel, 1.0f);
    // The HUD cuts the fraction off instead of rounding: 57.9 is shown as 57. The expected text
    // has to do the same.
    EXPECT_EQ(engine().Find("/Canvas/HUD/Stats/Distance")->GetComponent<engine::Label>()->text,
              std::to_string(static_cast<int>(game.currentDistance)));
    // The routes fill with traffic.
    for (const char* route : {"/World/Ring", "/World/ParkLoop"}) {
        EXPECT_EQ(engine().Find(route)->GetComponent<game::WaypointRoute>()->itemList.size(), 3u)
            << route;
    }
}

// The HUD keeps the drive's account: fares aboard with a pop-up at each, and a flashing gauge
// that says so while the tank runs low.
TEST_F(CitySceneTest, TheHudCountsTheFaresAndWarnsOfLowFuel) {
    Drive();
    auto& game = *engine().Find("/Game")->GetComponent<game::MakeGame>();
    auto label = [this](const std::string& path) {
        return engine().Find(path)->GetComponent<engine::Label>()->text;
    };
    engine::Object& popUps = *engine().Find("/Canvas/HUD/PopUps");
    Run(1);
    EXPECT_EQ(label("/Canvas/HUD/Aboard"), "0 aboard \u00b7 0 coins");
    EXPECT_TRUE(popUps.children().empty());
    // Raising the count by hand stands for picking up a fare. The HUD notices the change on the
    // next frame, values it at 20 coins and adds one pop-up.
    game.countPickUpItems = 1;
    Run(1);
    EXPECT_EQ(label("/Canvas/HUD/Aboard"), "1 aboard \u00b7 20 coins");
    EXPECT_EQ(popUps.children().size(), 1u);

    EXPECT_EQ(label("/Canvas/HUD/Fuel/Warning"), "");
    game.fuel = 0.1f;
    bool hidden = false;
    bool shown = false;
    // Looks at the gauge on 60 separate frames, since one look cannot tell flashing from steadily
    // on or off. The gauge must have been seen in both states.
    for (int frame = 0; frame < 60; ++frame) {
        Run(1);
        (engine().Find("/Canvas/HUD/Fuel/Gauge")->activeSelf() ? shown : hidden) = true;
    }
    EXPECT_TRUE(hidden && shown) << "the gauge does not flash";
    EXPECT_EQ(label("/Canvas/HUD/Fuel/Warning"), "LOW FUEL");
}

// The compass points from the car to the nearest waiting fare, or to the nearest fuel can while
// the tank runs low, with its distance; with nothing waiting, or no drive, it hides.
TEST_F(CitySceneTest, TheCompassPointsToTheNearestFareOrToFuelWhenLow) {
    ASSERT_TRUE(Load("City")) << testing::PrintToString(Errors());
    Run(2);
    EXPECT_FALSE(engine().Find("/Canvas/HUD/Compass")->activeSelf()) << "no drive yet";
    Click("/Select/SelectUI/Drive");
    auto& game = *engine().Find("/Game")->GetComponent<game::MakeGame>();
    const auto& finder = *engine().Find("/Canvas/HUD")->GetComponent<game::PickUpFinder>();
    engine::Object& items = *engine().Find("/World/StreetItems");
    // The nearest shown item of a kind, worked out here from the scene.
    auto nearest = [&](bool fuel, glm::vec3& at) {
        float best = 1e9f;
        for (const auto& spot : items.children()) {
            const auto* spawn = spot->GetComponent<game::PickUpItemsSpawn>();
            const engine::Object* item = spawn->itemModel.Get();
            if (spawn->isSpawn && (item->tag() == "Fuel") == fuel) {
                const glm::vec3 p = item->transform().position();
                const float d =
                    glm::length(glm::vec2(p.x, p.z) - glm::vec2(CarPosition().x, CarPosition().z));
                if (d < best) {
                    best = d;
                    at = p;
                }
            }
        }
        return best;
    };
    // Different headings from the same place check that the bearing is relative to the car. The
    // fourth case lowers the tank to 0.2, which must switch the target from fares to fuel.
    const struct {
        float yaw;
        float fuel;
        const char* pointing;
    } cases[] = {{0, 1, "Fare"}, {90, 1, "Fare"}, {-135, 1, "Fare"}, {30, 0.2f, "Fuel"}};
    for (const auto& c : cases) {
        Place({40, 0.6f, 0}, c.yaw);
        game.fuel = c.fuel;
        Run(1);
        ASSERT_TRUE(engine().Find("/Canvas/HUD/Compass")->activeSelf()) << c.yaw;
        EXPECT_EQ(finder.pointing, c.pointing) << c.yaw;
        glm::vec3 at(0);
        // The call to nearest inside this check also fills at, which the bearing below is worked
        // out from, so it has to come first.
        EXPECT_NEAR(finder.metres, nearest(finder.pointing == std::string("Fuel"), at), 0.05f);
        // The arrow turned the item's way: its bearing from the car's forward, clockwise.
        const engine::Transform& car = Car().transform();
        const glm::vec3 to = at - CarPosition();
        // The sideways part over the forward part gives 0 straight ahead, 90 to the right and
        // negative angles to the left. An item 3 to the right and 3 ahead gives 45 degrees.
        const float bearing = std::atan2(glm::dot(to, car.right()), glm::dot(to, car.forward()));
        EXPECT_NEAR(finder.bearing, glm::degrees(bearing), 0.5f) << c.yaw;
        const float turned =
            engine().Find("/Canvas/HUD/Compass/Arrow")->transform().localEulerAngles().z;
        // The arrow's turn is 90 minus the bearing: straight ahead needs 90 and an item to the
        // right needs 0. The remainder folds whole turns away, so 359.9 against -0.1 counts as
        // equal.
        EXPECT_NEAR(std::remainder(turned - (90 - finder.bearing), 360.0f), 0, 0.5f) << c.yaw;
        const std::string expected =
            finder.metres <= finder.stopReach
                ? (finder.pointing == std::string("Fuel") ? "Stop to refuel" : "Stop for the fare")
                : std::string(c.pointing) + " \u00b7 " +
                      std::to_string(std::lround(finder.metres)) + " m";
        EXPECT_EQ(engine().Find("/Canvas/HUD/Compass/Label")->GetComponent<engine::Label>()->text,
                  expected);
    }
    // On top of a fare, the line says to stop there.
    const engine::Object* fare = nullptr;
    for (const auto& spot : items.children()) {
        const engine::Object* item = spot->GetComponent<game::PickUpItemsSpawn>()->itemModel.Get();
        if (item->tag() != "Fuel") {
            fare = item;
            break;
        }
    }
    ASSERT_NE(fare, nullptr);
    game.fuel = 1;
    const glm::vec3 kerb = fare->transform().position();
    // Two units off in x and in z puts the car about 2.83 from the fare, which must be within
    // stopReach for the stop line to show.
    Place({kerb.x + 2, 0.6f, kerb.z + 2}, 0);
    Run(1);
    EXPECT_EQ(finder.pointing, "Fare");
    EXPECT_EQ(engine().Find("/Canvas/HUD/Compass/Label")->GetComponent<engine::Label>()->text,
              "Stop for the fare");
    // Every item taken: nothing to point at.
    for (const auto& spot : items.children()) {
        spot->GetComponent<game::PickUpItemsSpawn>()->UnSpawnItem();
    }
    Run(1);
    EXPECT_FALSE(engine().Find("/Canvas/HUD/Compass")->activeSelf());
    EXPECT_EQ(finder.pointing, "");
}

// The tank runs dry after a drive: the end panel tells the distance and the fares, what the
// wallet got, the record it set, and a second, shorter drive sets none.
TEST_F(CitySceneTest, TheEndPanelTellsTheDriveAndItsRecord) {
    auto text = [this](const std::string& name) {
        return engine().Find("/Canvas/EndPanel/Box/" + name)->GetComponent<engine::Label>()->text;
    };
    auto shown = [this](const std::string& name) {
        return engine().Find("/Canvas/EndPanel/Box/" + name)->activeInHierarchy();
    };
    // Both rounds share the stored settings, so the record of the first is there in the second.
    // Driving 240 frames and then 60 makes the second drive the shorter one, which must not show a
    // new record.
    for (const bool first : {true, false}) {
        Drive();
        auto& game = *engine().Find("/Game")->GetComponent<game::MakeGame>();
        Hold("up", first ? 240 : 60);
        const int metres = static_cast<int>(game.currentDistance);
        ASSERT_GT(metres, first ? 20 : 0);
        // A tank below zero ends the drive without having to use up the fuel. The distance is read
        // again afterwards, since the car may still roll during these three frames.
        game.fuel = -1;
        Run(3);
        ASSERT_TRUE(engine().Find("/Canvas/EndPanel")->activeInHierarchy());
        const int final = static_cast<int>(game.currentDistance);
        EXPECT_EQ(text("Summary").rfind("Distance: " + std::to_string(final), 0), 0u)
            << text("Summary");
        EXPECT_NE(text("Summary").find("passengers"), std::string::npos) << text("Summary");
        EXPECT_EQ(text("Bonus"), "0 added to your wallet");
        EXPECT_EQ(shown("NewRecord"), first);
        if (first) {
            EXPECT_EQ(text("Record"), "Best: " + std::to_string(final));
        }
    }
}

// Puts the car off the east bank or down the ramp and drives it into the lake until it is put
// back on a road, or a limit of frames runs out.
struct LakeRun {
    int framesUnderWater = 0;
    int framesToRoad = -1;
    float distanceWhileUnder = 0;
};

TEST_F(CitySceneTest, ACarInTheLakeIsBackOnARoadWithinTwoSecondsUnderWater) {
    struct Case {
        const char* how;
        glm::vec3 at;
        float yaw;
    };
    // Two ways in: over the bank at x 70 heading towards -x, and from z -8 heading towards -z.
    // Both start with a fresh drive, so recovered begins at 0.
    for (const Case& c : {Case{"off the east bank", {70, 0.3f, -40}, -90},
                          Case{"down the ramp", {40, 0.3f, -8}, 180}}) {
        SCOPED_TRACE(c.how);
        Drive();
        auto& water = *Car().GetComponent<game::Underwater>();
        auto& game = *engine().Find("/Game")->GetComponent<game::MakeGame>();
        auto& zone = *engine().Find("/World/WaterVolume")->GetComponent<game::WaterZone>();
        Place(c.at, c.yaw);
        Input::SetKey("up", true);
        int frames = 0;
        // The 900-frame cap ends the loop when the car misses the water; the ASSERT then reports
        // how far down it got. The loop below has a cap for the same reason.
        while (!water.isUnderwater && frames < 900) {
            Run(1);
            ++frames;
        }
        ASSERT_TRUE(water.isUnderwater) << "the car got down to y " << CarPosition().y;
        Input::SetKey("up", false);
        const float distanceAtDive = game.currentDistance;
        int under = 0;
        while (zone.recovered == 0 && under < 600) {
            Run(1);
            ++under;
        }
        ASSERT_EQ(zone.recovered, 1) << "still in the lake at " << CarPosition().x << ", "
                                     << CarPosition().y << ", " << CarPosition().z;
        // Two seconds under water plus 0.3 s of slack, turned into frames; with frames of 1/60 s
        // that is 138.
        EXPECT_LE(under, static_cast<int>(2.3f / kFrameSeconds));
        EXPECT_EQ(game.currentDistance, distanceAtDive) << "no distance while under water";
        Run(30);
        EXPECT_FALSE(water.isUnderwater);
        EXPECT_EQ(game.carSpeed, 0.0f);
        // On a lane, facing along it: the lanes run north-south or east-west.
        const glm::vec3 p = CarPosition();
        const auto onLane = [](float v) {
            for (float lane : {-83.f, -77.f, -3.f, 3.f, 77.f, 83.f}) {
                if (std::fabs(v - lane) < 1.5f) {
                    return true;
                }
            }
            return false;
        };
        EXPECT_TRUE(onLane(p.x) || onLane(p.z)) << p.x << ", " << p.z;
        EXPECT_GT(p.y, -0.5f);
        const glm::vec3 f = Car().transform().forward();
        // The larger of the two parts is close to 1 when the car faces along an axis. 0.95 allows
        // about 18 degrees off a lane running in any of the four directions.
        EXPECT_GT(std::max(std::fabs(f.x), std::fabs(f.z)), 0.95f);
        bool splashed = false;
        for (const auto& play : audio().Plays()) {
            splashed = splashed || play.clip == "Splash";
        }
        EXPECT_TRUE(splashed);
    }
}

TEST_F(CitySceneTest, ABodyBelowTheWorldIsPutBackOnTheRoadAndCountsNoDistance) {
    Drive();
    auto& game = *engine().Find("/Game")->GetComponent<game::MakeGame>();
    auto& edge = *engine().Find("/World")->GetComponent<game::WorldEdge>();
    Place({-40, -20, -40}, 0);  // under the ground, falling
    // Has to follow Place, which clears the velocity. Starting at y -20 and already falling, the
    // car is past the ground and cannot land on it.
    Car().GetComponent<engine::Rigidbody>()->velocity = {0, -8, 0};
    const float before = game.currentDistance;
    int frames = 0;
    while (edge.putBack == 0 && frames < 120) {
        Run(1);
        ++frames;
    }
    EXPECT_EQ(edge.putBack, 1);
    // The wheels settling onto the road in the step of the put-back count a hair.
    EXPECT_NEAR(game.currentDistance, before, 0.05f) << "a fall adds no distance";
    Run(60);
    EXPECT_GT(CarPosition().y, -0.5f) << "back on top";
    EXPECT_EQ(game.carSpeed, 0.0f);
}

TEST_F(CitySceneTest, HoldingDownFromRestReversesAndShowsR) {
    Drive();
    Run(30);
    const glm::vec3 start = CarPosition();
    // The starting direction is kept, so the dot products below measure travel along it: negative
    // is backwards, positive is forwards, whichever way the car points later.
    const glm::vec3 ahead = Car().transform().forward();
    Input::SetKey("down", true);
    Run(240);
    EXPECT_EQ(engine().Find("/Canvas/HUD/Speedometer/Gear")->GetComponent<engine::Label>()->text,
              "R");
    EXPECT_LT(glm::dot(CarPosition() - start, ahead), -3.0f) << "backwards";
    Input::SetKey("down", false);
    Run(90);
    EXPECT_EQ(engine().Find("/Canvas/HUD/Speedometer/Gear")->GetComponent<engine::Label>()->text,
              "P");
    const glm::vec3 stopped = CarPosition();
    Input::SetKey("up", true);
    Run(120);
    EXPECT_GT(glm::dot(CarPosition() - stopped, ahead), 3.0f) << "forward again";
    const std::string gear =
        engine().Find("/Canvas/HUD/Speedometer/Gear")->GetComponent<engine::Label>()->text;
    Input::SetKey("up", false);
    // Compares text, not numbers: "P" and "R" sort after the digits and an empty label before
    // them, so all three fail.
    EXPECT_TRUE(gear >= "1" && gear <= "5") << gear;
}

TEST_F(CitySceneTest, TheBrakePedalsOfBothSetsReverseToo) {
    for (const char* set : {"SimpleControls", "AccelerometerControls"}) {
        SCOPED_TRACE(set);
        Drive();
        // The tilt set has to be chosen through the HUD first, as the drive begins with the simple
        // set and its pedals.
        if (std::string(set) == "AccelerometerControls") {
            Click("/Canvas/HUD/ControlsButton");
            Click("/Canvas/HUD/ControlsChooser/Box/Tilt");
        }
        Run(30);
        const glm::vec3 start = CarPosition();
        const glm::vec3 ahead = Car().transform().forward();
        auto& pedal = *engine()
                           .Find(std::string("/Canvas/HUD/") + set + "/Brake")
                           ->GetComponent<game::HoldButton>();
        pedal.Press();
        Run(180);
        EXPECT_TRUE(Car().GetComponent<vehicles::CarController>()->IsReversing());
        EXPECT_LT(glm::dot(CarPosition() - start, ahead), -2.0f);
        pedal.Release();
        Run(1);
    }
}

TEST_F(CitySceneTest, TheResetButtonComesOnlyWhenStuckOnThePedalsAndPutsTheCarOnARoad) {
    Drive();
    engine::Object& reset = *engine().Find("/Canvas/HUD/Reset");
    // Places the car just short of the wall. The 300 idle frames come first to show that time
    // alone does not bring the button up; pushing without moving does.
    Place({-24.5f, 0.3f, -8}, 180);  // nose to a tower's north face
    Run(300);
    EXPECT_FALSE(reset.activeInHierarchy()) << "standing still by choice is not stuck";
    Input::SetKey("up", true);
    Run(180);  // about a second to the wall, then against it
    EXPECT_FALSE(reset.activeInHierarchy()) << "not before three seconds";
    Run(120);
    // Released before the ASSERT, which would otherwise leave the test with the key still down.
    Input::SetKey("up", false);
    ASSERT_TRUE(reset.activeInHierarchy());
    EXPECT_LT(glm::distance(CarPosition(), glm::vec3(-24.5f, 0, -11)), 3.0f) << "against the wall";
    Click("/Canvas/HUD/Reset");
    Run(30);
    EXPECT_FALSE(reset.activeInHierarchy());
    const glm::vec3 p = CarPosition();
    EXPECT_NEAR(p.z, -3, 1.0f) << "on the street loop's lane north of the tower";
    EXPECT_EQ(Car().GetComponent<game::CarRecovery>()->resets, 1);
}

TEST_F(CitySceneTest, ACarOnItsRoofStandsUpAgainAfterAFewSeconds) {
    Drive();
    // Roll 180 at y 2 drops the car onto its roof. It must still be upside down after 60 frames,
    // so that the righting afterwards is the work of the recovery and not of the landing.
    Car().transform().SetPositionAndRotation({3, 2, -40}, engine::math::EulerToQuat({0, 0, 180}));
    Run(60);
    EXPECT_LT(Car().transform().up().y, 0);
    Run(240);
    EXPECT_GT(Car().transform().up().y, 0.95f);
    EXPECT_EQ(engine().Find("/World")->GetComponent<game::WorldEdge>()->righted, 1);
}

TEST_F(CitySceneTest, TheChaseViewTrailsTheCarWidensWithSpeedAndTheEngineNoteRises) {
    Drive();
    auto& camera = *engine().Find("/World/ChaseCamera")->GetComponent<engine::Camera>();
    auto& engineNote = *Car().GetComponent<game::EngineSound>();
    Run(60);
    EXPECT_EQ(camera.fieldOfView, 60);
    // Compares the loudness of the engine's sound layers: at rest layer 0 leads and layer 2 is
    // silent, and at speed layers 1 and 2 together must drown layer 0.
    const auto volume = [&](int layer) { return engineNote.layers[layer]->volume(); };
    EXPECT_GT(volume(0), volume(1));
    EXPECT_EQ(volume(2), 0);
    Input::SetKey("up", true);
    Run(360);
    // Points from the camera to the car. A positive part along the car's forward direction
    // therefore means that the camera trails it; the length limit below catches a camera left
    // behind.
    const glm::vec3 behind = CarPosition() - camera.transform().position();
    EXPECT_GT(camera.fieldOfView, 66);
    EXPECT_GT(glm::dot(behind, Car().transform().forward()), 6.0f) << "behind the car";
    EXPECT_LT(glm::length(behind), 20.0f);
    EXPECT_GT(volume(1) + volume(2), volume(0)) << "the note rose with the speed";
    Input::SetKey("up", false);
}

TEST_F(CitySceneTest, KnockingIntoTrafficSoundsAHitShakesTheViewAndIsFelt) {
    Drive();
    Run(30);
    engine::Object* bot = nullptr;
    for (auto* rb : engine().FindObjectsOfType<engine::Rigidbody>()) {
        if (rb->object().CompareTag("AICars")) {
            bot = &rb->object();
            break;
        }
    }
    ASSERT_NE(bot, nullptr);
    const glm::vec3 ahead = bot->transform().forward();
    // Puts the car 9 units in front of the traffic car and turns it to face it. The yaw comes from
    // the reversed direction: if the other heads along +z, atan2 gives half a turn, and the two
    // meet head on.
    Place(bot->transform().position() + ahead * 9.0f + glm::vec3(0, 0.2f, 0),
          glm::degrees(std::atan2(-ahead.x, -ahead.z)));
    // Sounds and haptics given so far are thrown away, so what is found later comes from this
    // crash.
    audio().TakePlays();
    engine::Haptics::ClearGiven();
    auto& impacts = *Car().GetComponent<game::CarImpacts>();
    auto& chase = *engine().Find("/World/ChaseCamera")->GetComponent<game::ChaseCamera>();
    Input::SetKey("up", true);
    float shake = 0;
    // Stops on the frame of the first collision, and shake is read on that same frame, before it
    // has time to fade.
    for (int i = 0; i < 240 && impacts.collisions == 0; ++i) {
        Run(1);
        shake = chase.shake;
    }
    Input::SetKey("up", false);
    ASSERT_GE(impacts.collisions, 1);
    EXPECT_GT(shake, 0.0f);
    bool hit = false;
    for (const auto& play : audio().Plays()) {
        hit = hit || play.clip.rfind("Hit", 0) == 0;
    }
    EXPECT_TRUE(hit);
    ASSERT_FALSE(engine::Haptics::Given().empty());
    EXPECT_GT(engine::Haptics::Given().back().strength, 0.3f);
}

TEST_F(CitySceneTest, TheBorderPushesTheCarBackIntoTheCity) {
    Drive();
    Place({3, 0.3f, 95}, 0);  // heading north up the middle road, towards the edge
    Input::SetKey("up", true);
    float furthest = 0;
    float biggestStepBack = 0;
    // Records the greatest drop in z within one frame. Normal driving north gives none, so the
    // push shows up as a single step of about 25, while later frames may drive north again.
    for (int i = 0; i < 600; ++i) {
        const float before = CarPosition().z;
        Run(1);
        furthest = std::max(furthest, CarPosition().z);
        biggestStepBack = std::max(biggestStepBack, before - CarPosition().z);
    }
    Input::SetKey("up", false);
    EXPECT_LT(furthest, 116.0f);          // never over the edge
    EXPECT_NEAR(biggestStepBack, 25, 2);  // the push, in one step
    EXPECT_LT(CarPosition().z, 112.0f);
}

TEST_F(CitySceneTest, EscPausesTheDriveAndResumesIt) {
    Drive();
    Input::SetKey("up", true);
    Run(60);
    // The key is down for one frame, so it counts as one press. The up key stays held throughout,
    // which is why the car would move at once if the pause did not hold, and does move after
    // Resume.
    Input::SetKey("escape", true);
    Run(1);
    Input::SetKey("escape", false);
    EXPECT_EQ(engine().time().timeScale, 0);
    EXPECT_TRUE(engine().Find("/Pause/Panel")->activeSelf());
    const glm::vec3 paused = CarPosition();
    Run(60);
    EXPECT_EQ(CarPosition(), paused);
    Click("/Pause/Panel/Box/Sound");
    EXPECT_EQ(engine().Find("/Pause/Panel/Box/Sound/Caption")->GetComponent<engine::Label>()->text,
              "Sound: Off");
    Click("/Pause/Panel/Box/Resume");
    EXPECT_EQ(engine().time().timeScale, 1);
    Run(30);
    Input::SetKey("up", false);
    EXPECT_NE(CarPosition(), paused);
}

TEST_F(CitySceneTest, TheHudSwitchesToTheTiltSetAndKeepsTheChoice) {
    Drive();
    Click("/Canvas/HUD/ControlsButton");
    ASSERT_TRUE(engine().Find("/Canvas/HUD/ControlsChooser")->activeSelf());
    Click("/Canvas/HUD/ControlsChooser/Box/Tilt");
    EXPECT_FALSE(engine().Find("/Canvas/HUD/ControlsChooser")->activeSelf());
    EXPECT_FALSE(engine().Find("/Canvas/HUD/SimpleControls")->activeSelf());
    EXPECT_TRUE(engine().Find("/Canvas/HUD/AccelerometerControls")->activeSelf());
    EXPECT_EQ(game::GameSettings::Instance->controlsType, game::ControlsType::Accelerometer);
    // The pointer at the right edge of the screen stands for full tilt, which must come out as a
    // steering input of exactly 1.
    Input::SetMousePosition({static_cast<float>(engine::Screen::width()), 0});
    Run(2);
    EXPECT_EQ(Car().GetComponent<vehicles::CarController>()->steerInput, 1);
}

// A phone is told about the pedals and tilting it, a computer about the keys and the mouse.
TEST_F(CitySceneTest, TheHintsNameTheControlsOfTheDeviceInHand) {
    struct Case {
        bool touch;
        const char* shown;
        const char* hidden;
        const char* tiltShown;
        const char* tilt;
    };
    // Clears the touch setting when the test ends, also when an ASSERT leaves it early; it is
    // static state that other tests would otherwise inherit.
    struct TouchReset {
        ~TouchReset() { engine::Platform::ClearTouchFirst(); }
    } reset;
    for (const Case& c :
         {Case{false, "Hint", "TouchHint", "Hint", "Steer with the mouse"},
          Case{true, "TouchHint", "Hint", "TouchHint", "Tilt the phone to steer"}}) {
        // Set before the load, so that the scene starts up with the device already chosen.
        engine::Platform::SetTouchFirst(c.touch);
        ASSERT_TRUE(Load("City")) << testing::PrintToString(Errors());
        Run(1);
        const std::string select = "/Select/SelectUI/";
        EXPECT_TRUE(engine().Find(select + c.shown)->activeInHierarchy()) << c.touch;
        EXPECT_FALSE(engine().Find(select + c.hidden)->activeInHierarchy()) << c.touch;
        const std::string keys =
            engine().Find(select + "Hint")->GetComponent<engine::Label>()->text;
        EXPECT_NE(keys.find("Left/A"), std::string::npos);
        const std::string touch =
            engine().Find(select + "TouchHint")->GetComponent<engine::Label>()->text;
        EXPECT_NE(touch.find("pedal"), std::string::npos);
        Click("/Select/SelectUI/Drive");
        Run(1);
        Click("/Canvas/HUD/ControlsButton");
        Click("/Canvas/HUD/ControlsChooser/Box/Tilt");
        Run(1);
        const engine::Object* tiltHint =
            engine().Find(std::string("/Canvas/HUD/AccelerometerControls/") + c.tiltShown);
        ASSERT_TRUE(tiltHint->activeInHierarchy()) << c.touch;
        EXPECT_EQ(tiltHint->GetComponent<engine::Label>()->text, c.tilt);
    }
}

// The pavements are solid: a car set on one rests on its slabs, and one driven at the kerb
// climbs it, rather than sinking into the pavement down to the road.
TEST_F(CitySceneTest, ACarOnThePavementRidesOnItsSlabs) {
    Drive();
    // Lets the car drop and come to rest for 90 frames and returns where it stands. The height on
    // the road becomes the zero level for both pavement checks.
    const auto settle = [&](const glm::vec3& at, float yaw) {
        Place(at, yaw);
        Run(90);
        return CarPosition();
    };
    const float onRoad = settle({3, 0.4f, 40}, 0).y;  // the lane beside the pavement at x 6..9
    const float onPavement = settle({7.5f, 0.6f, 40}, 0).y;
    EXPECT_NEAR(onPavement - onRoad, 0.14f, 0.03f);

    // Driven at the kerb, it climbs it: while the whole car is over the slabs it rides on them.
    Place({2, 0.4f, 25}, 35);
    Input::SetKey("up", true);
    float highest = -1;
    // Yaw 35 leads the car across the kerb at a slant. Height counts after x 7.3 alone, when the
    // wheels have left the road, and highest starts at -1 so that a car that never gets there
    // fails the check.
    for (int frame = 0; frame < 300 && CarPosition().x < 8.5f; ++frame) {
        Run(1);
        if (CarPosition().x > 7.3f) {
            highest = std::max(highest, CarPosition().y - onRoad);
        }
    }
    Input::SetKey("up", false);
    EXPECT_NEAR(highest, 0.14f, 0.04f) << "the car reached x " << CarPosition().x;
}

// The garage's cars in the carousel's order: the car the drive opens, its top speed, the stored
// key of its lock, its price (0: open from the start, -1: opened by a video) and the start of its
// line of figures.
struct GarageCar {
    const char* car;
    float topSpeed;
    const char* key;
    int price;
    const char* stats;
};
// The position in this list is used in three more ways: as the number in the preview's name Car0
// to Car3, as levelIndex, and as the count of Right presses in DriveOut. The tests also read the
// reward multiplier from the text after the last x, so "earns x1.25" gives 1.25.
constexpr GarageCar kGarage[] = {
    {"/World/PlayerCar", 70, "lockitem_20", 0, "Red Hatch   top speed 70 mph   earns x1"},
    {"/World/PlayerCarYellow", 76, "lockitem_21", 500,
     "Yellow Van   top speed 76 mph   earns x1.25"},
    {"/World/PlayerCarBlue", 84, "lockitem_22", -1, "Blue Sedan   top speed 84 mph   earns x1.25"},
    {"/World/PlayerCarWhite", 96, "lockitem_23", 3000, "White Coupe   top speed 96 mph   earns x2"},
};
constexpr int kCars = static_cast<int>(std::size(kGarage));

// Adds a player's view of the garage to the City fixture. Presses go through PressAsPlayer, so a
// covered button counts as out of reach, and two frames after each press let the screen catch up.
// Open loads the scene again, after which objects have to be found anew.
class CityGarageTest : public CitySceneTest {
protected:
    void Open() {
        ASSERT_TRUE(Load("City")) << testing::PrintToString(Errors());
        Run(2);
    }
    bool Shown(const std::string& path) { return engine().Find(path)->activeInHierarchy(); }
    std::string Text(const std::string& path) {
        return engine().Find(path)->GetComponent<engine::Label>()->text;
    }
    // A press where a finger would land: refused when another button covers this one.
    bool Press(const std::string& path) {
        const bool pressed = app::PressAsPlayer(engine(), path);
        Run(2);
        return pressed;
    }
    void Step(const char* side, int times) {
        for (int k = 0; k < times; ++k) {
            ASSERT_TRUE(Press(std::string("/Select/SelectUI/") + side)) << side;
        }
    }
    // Returns the index of the car on show, or -1 when there is none. The loop runs on after a hit
    // so that a second visible car is reported.
    int Shown() {
        int shown = -1;
        for (int i = 0; i < kCars; ++i) {
            if (Shown("/Select/Garage/Cars/Car" + std::to_string(i))) {
                EXPECT_EQ(shown, -1) << "two cars on the turntable";
                shown = i;
            }
        }
        return shown;
    }
    game::MakeGame& Game() { return *engine().Find("/Game")->GetComponent<game::MakeGame>(); }
    int Balance() { return game::RewardedVideoController::Instance->currency; }
    void OpenEveryCar() {
        for (const GarageCar& car : kGarage) {
            // A stored 1 under a car's key means open. DriveOut writes these before it loads the
            // scene, so the locks come up open.
            engine().settings().SetInt(car.key, 1);
        }
    }
    // With every car open, the garage's car i driven out; null when Drive could not be pressed.
    engine::Object* DriveOut(int i) {
        OpenEveryCar();
        Open();
        // A fresh load starts on car 0, so i presses to the right end on car i.
        Step("Right", i);
        if (!Press("/Select/SelectUI/Drive")) {
            return nullptr;
        }
        return engine().Find(kGarage[i].car);
    }
};

// Each arrow steps one car with wrap-around at both ends, and the screen shows what the car on
// the turntable is: its figures, its reward multiplier and, while locked, the way to open it in
// place of the Drive button.
TEST_F(CityGarageTest, TheArrowsStepThroughTheCarsBothWaysWithWrapAround) {
    Open();
    struct Move {
        const char* side;
        int shows;
    };
    const Move steps[] = {{"Right", 1}, {"Right", 2}, {"Right", 3}, {"Right", 0},
                          {"Left", 3},  {"Left", 2},  {"Left", 1},  {"Left", 0}};
    EXPECT_EQ(Shown(), 0);
    for (const Move& step : steps) {
        SCOPED_TRACE(std::string(step.side) + " to " + std::to_string(step.shows));
        Step(step.side, 1);
        ASSERT_EQ(Shown(), step.shows);
        EXPECT_EQ(game::MakeSelect::Instance->levelIndex, step.shows);
        const GarageCar& car = kGarage[step.shows];
        const std::string preview = "/Select/Garage/Cars/Car" + std::to_string(step.shows);
        EXPECT_EQ(Text(preview + "/Stats"), car.stats);
        EXPECT_TRUE(Shown("/Canvas/Wallet/MultiplierPanel"));
        const std::string multiplier = car.stats;
        EXPECT_EQ("x" + Text("/Canvas/Wallet/MultiplierPanel/Multiplier"),
                  multiplier.substr(multiplier.rfind('x')));
        // The sign of the price picks the lock: above 0 the shop lock with its price, below 0 the
        // video lock, and for 0 neither of them.
        EXPECT_EQ(Shown("/Canvas/Wallet/ShopLock"), car.price > 0);
        EXPECT_EQ(Shown("/Canvas/Wallet/SimpleLock"), car.price < 0);
        if (car.price > 0) {
            EXPECT_EQ(Text("/Canvas/Wallet/ShopLock/Buy/Price"), std::to_string(car.price));
        }
    }
    EXPECT_TRUE(Errors().empty()) << testing::PrintToString(Errors());
}

// A locked car's Drive button lies under its lock: the press lands on the way to open it. The
// purchase takes the coins once, and the car stays open after the scene loads again.
TEST_F(CityGarageTest, ABoughtCarIsPaidOnceAndStaysOpenAfterAReload) {
    // 600 coins pay for the van at 500 and leave 100, which is too little for the coupe at 3000.
    // The balance is set before the load so that the wallet starts with it.
    engine().settings().SetInt("shopcurrency", 600);
    Open();
    EXPECT_EQ(engine().settings().GetInt("lockitem_20", 0), 1) << "the starter is open";
    Step("Right", 1);
    EXPECT_FALSE(Press("/Select/SelectUI/Drive")) << "the van's lock covers Drive";
    EXPECT_FALSE(Game().isStart);
    ASSERT_TRUE(Press("/Canvas/Wallet/ShopLock/Buy"));
    ASSERT_TRUE(Shown("/Canvas/Wallet/ShopLockDialog"));
    EXPECT_EQ(Text("/Canvas/Wallet/ShopLockDialog/Box/BuyPrice"), "-500");
    ASSERT_TRUE(Press("/Canvas/Wallet/ShopLockDialog/Box/Yes"));
    EXPECT_FALSE(Shown("/Canvas/Wallet/ShopLockDialog"));
    EXPECT_FALSE(Shown("/Canvas/Wallet/ShopLock"));
    EXPECT_EQ(Balance(), 100);
    EXPECT_EQ(engine().settings().GetInt("shopcurrency", 0), 100);
    EXPECT_EQ(engine().settings().GetInt("lockitem_21", 0), 1);
    // The dearest car is more than is left: refused, still locked, nothing taken.
    Step("Right", 2);
    ASSERT_TRUE(Press("/Canvas/Wallet/ShopLock/Buy"));
    ASSERT_TRUE(Press("/Canvas/Wallet/ShopLockDialog/Box/Yes"));
    EXPECT_TRUE(Shown("/Canvas/Wallet/ShopLock"));
    EXPECT_EQ(Balance(), 100);
    EXPECT_EQ(engine().settings().GetInt("lockitem_23", 0), 0);
    ASSERT_TRUE(Press("/Canvas/Wallet/ShopLockDialog/Box/No"));

    Open();
    EXPECT_EQ(Shown(), 0) << "a new load starts on the starter";
    // Three steps left from the starter pass the coupe and the sedan and reach the van. Driving it
    // out must cost nothing more.
    Step("Left", 3);
    EXPECT_FALSE(Shown("/Canvas/Wallet/ShopLock"));
    EXPECT_EQ(Balance(), 100);
    ASSERT_TRUE(Press("/Select/SelectUI/Drive"));
    EXPECT_TRUE(Game().isStart);
    EXPECT_EQ(Game().player.Get(), engine().Find("/World/PlayerCarYellow"));
    EXPECT_EQ(Balance(), 100);
    EXPECT_EQ(engine().settings().GetInt("shopcurrency", 0), 100);
}

TEST_F(CityGarageTest, AVideoWatchedToTheEndOpensTheBlueSedanForGood) {
    // The adverts come with the Menu, which keeps them across loads.
    ASSERT_TRUE(Load("Menu"));
    Run(5);
    Open();
    Step("Right", 2);
    ASSERT_TRUE(Shown("/Canvas/Wallet/SimpleLock"));
    EXPECT_FALSE(Press("/Select/SelectUI/Drive"));
    ASSERT_TRUE(Press("/Canvas/Wallet/SimpleLock/Unlock"));
    ASSERT_TRUE(Shown("/Canvas/Wallet/SimpleLockDialog"));
    Run(60);  // the advert loads
    ASSERT_TRUE(Press("/Canvas/Wallet/SimpleLockDialog/Box/Yes"));
    Run(30);
    std::string error;
    ASSERT_TRUE(ads_->FinishShownAd(error)) << error;
    Run(5);
    EXPECT_FALSE(Shown("/Canvas/Wallet/SimpleLock"));
    EXPECT_FALSE(Shown("/Canvas/Wallet/SimpleLockDialog"));
    EXPECT_EQ(engine().settings().GetInt("lockitem_22", 0), 1);
    // The yellow van's key must still be 0: the reward belongs to the car that was on the
    // turntable.
    EXPECT_EQ(engine().settings().GetInt("lockitem_21", 0), 0) << "the video opened one car";

    Open();
    Step("Right", 2);
    EXPECT_FALSE(Shown("/Canvas/Wallet/SimpleLock"));
    ASSERT_TRUE(Press("/Select/SelectUI/Drive"));
    EXPECT_EQ(Game().player.Get(), engine().Find("/World/PlayerCarBlue"));
}

// Whichever car the garage gives, the drive is that car's: it drives at its own top speed, the
// chase view and the compass follow it, Reset puts it back (and no other), and the end pays the
// car's multiplier.
TEST_F(CityGarageTest, EachCarDrivesWithTheViewTheCompassRecoveryAndItsOwnBonus) {
    for (int i = 0; i < kCars; ++i) {
        const GarageCar& car = kGarage[i];
        SCOPED_TRACE(car.car);
        engine::Object* out = DriveOut(i);
        ASSERT_TRUE(out);
        engine::Object& chosen = *out;
        ASSERT_EQ(Game().player.Get(), &chosen);
        for (const GarageCar& other : kGarage) {
            // The two references point into the same array, so comparing addresses asks whether
            // this is the chosen car; it must be active and the others not.
            EXPECT_EQ(engine().Find(other.car)->activeSelf(), &other == &car) << other.car;
        }
        auto& controller = *chosen.GetComponent<vehicles::CarController>();
        EXPECT_EQ(controller.topSpeed, car.topSpeed);

        const glm::vec3 start = chosen.transform().position();
        Hold("up", 240);
        EXPECT_GT(glm::distance(chosen.transform().position(), start), 30.0f);
        EXPECT_EQ(Text("/Canvas/HUD/Stats/Distance"),
                  std::to_string(static_cast<int>(Game().currentDistance)));
        EXPECT_GT(Game().currentDistance, 30.0f);
        auto& engineNote = *chosen.GetComponent<game::EngineSound>();
        EXPECT_GT(engineNote.layers[1]->volume() + engineNote.layers[2]->volume(), 0.0f);
        engine::Object& camera = *engine().Find("/World/ChaseCamera");
        const glm::vec3 behind = chosen.transform().position() - camera.transform().position();
        EXPECT_GT(glm::dot(behind, chosen.transform().forward()), 4.0f) << "behind the car";
        EXPECT_LT(glm::length(behind), 20.0f);
        const auto& finder = *engine().Find("/Canvas/HUD")->GetComponent<game::PickUpFinder>();
        EXPECT_TRUE(Shown("/Canvas/HUD/Compass"));
        EXPECT_EQ(finder.pointing, "Fare");

        // Off the road in the park: Reset puts this car back, and only this one.
        chosen.transform().SetPosition({-60, 0.5f, 60});
        chosen.GetComponent<engine::Rigidbody>()->velocity = {0, 0, 0};
        Run(2);
        auto& recovery = *chosen.GetComponent<game::CarRecovery>();
        // Sets the stuck time to its limit by hand, so the button appears on the next frame
        // without a real collision.
        recovery.stuckTime = recovery.stuckSeconds;  // as after three seconds against a tree
        Run(1);
        ASSERT_TRUE(Shown("/Canvas/HUD/Reset"));
        const glm::vec3 starter = engine().Find("/World/PlayerCar")->transform().position();
        Click("/Canvas/HUD/Reset");
        Run(2);
        EXPECT_GT(glm::distance(chosen.transform().position(), glm::vec3(-60, 0.5f, 60)), 3.0f);
        EXPECT_EQ(chosen.GetComponent<game::CarRecovery>()->resets, 1);
        for (const GarageCar& other : kGarage) {
            if (&other != &car) {
                EXPECT_EQ(engine().Find(other.car)->GetComponent<game::CarRecovery>()->resets, 0)
                    << other.car;
            }
        }
        // Left out for the starter, which is then the very car that Reset has moved.
        if (i != 0) {
            EXPECT_EQ(engine().Find("/World/PlayerCar")->transform().position(), starter);
        }

        // The wallet keeps its coins from round to round, so the payment is measured as a
        // difference.
        const int before = Balance();
        Game().countPickUpItems = 3;
        Game().fuel = -1;
        Run(3);
        ASSERT_TRUE(Shown("/Canvas/EndPanel"));
        const std::string stats = car.stats;
        const float multiplier = std::stof(stats.substr(stats.rfind('x') + 1));
        // Three fares at 20 coins make 60, multiplied by the car's figure and cut to whole coins:
        // 60 for x1, 75 for x1.25 and 120 for x2. The bonus line names the multiplier when it is
        // above 1.
        const int paid = static_cast<int>(60 * multiplier);
        EXPECT_EQ(Balance() - before, paid);
        const std::string bonus = Text("/Canvas/EndPanel/Box/Bonus");
        if (multiplier > 1) {
            EXPECT_EQ(bonus, stats.substr(stats.rfind('x')) +
                                 " car bonus: " + std::to_string(paid) + " added to your wallet");
        } else {
            EXPECT_EQ(bonus, "60 added to your wallet");
        }
        EXPECT_TRUE(Errors().empty()) << testing::PrintToString(Errors());
    }
}

// The lake and the world's floor know every car of the garage, not only the starter.
TEST_F(CityGarageTest, EveryCarComesBackFromTheLakeAndFromBelowTheWorld) {
    // Starts at 1 because the starter car has its own lake and fall tests.
    for (int i = 1; i < kCars; ++i) {
        const GarageCar& car = kGarage[i];
        SCOPED_TRACE(car.car);
        engine::Object* out = DriveOut(i);
        ASSERT_TRUE(out);
        engine::Object& chosen = *out;
        // Does for the chosen car what Place does for the starter, with a velocity to give as
        // well, since the second half needs the car to be falling already.
        auto put = [&](const glm::vec3& at, float yaw, const glm::vec3& velocity) {
            chosen.transform().SetPositionAndRotation(at, engine::math::EulerToQuat({0, yaw, 0}));
            auto* body = chosen.GetComponent<engine::Rigidbody>();
            body->velocity = velocity;
            body->angularVelocity = {0, 0, 0};
        };
        auto& water = *chosen.GetComponent<game::Underwater>();
        auto& zone = *engine().Find("/World/WaterVolume")->GetComponent<game::WaterZone>();
        put({70, 0.3f, -40}, -90, {0, 0, 0});  // off the east bank
        Input::SetKey("up", true);
        for (int frames = 0; !water.isUnderwater && frames < 900; ++frames) {
            Run(1);
        }
        Input::SetKey("up", false);
        ASSERT_TRUE(water.isUnderwater) << "got down to y " << chosen.transform().position().y;
        for (int frames = 0; zone.recovered == 0 && frames < 600; ++frames) {
            Run(1);
        }
        EXPECT_EQ(zone.recovered, 1);
        Run(30);
        EXPECT_FALSE(water.isUnderwater);
        EXPECT_GT(chosen.transform().position().y, -0.5f);

        auto& edge = *engine().Find("/World")->GetComponent<game::WorldEdge>();
        put({-40, -20, -40}, 0, {0, -8, 0});  // under the ground, falling
        // Counts up to 120 frames for the put-back and then stops, so a car that falls for good
        // fails the check below instead of hanging the test.
        for (int frames = 0; edge.putBack == 0 && frames < 120; ++frames) {
            Run(1);
        }
        EXPECT_EQ(edge.putBack, 1);
        Run(60);
        EXPECT_GT(chosen.transform().position().y, -0.5f) << "back on top";
        EXPECT_TRUE(Errors().empty()) << testing::PrintToString(Errors());
    }
}

}  // namespace
