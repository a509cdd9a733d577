/*
 * Checks a prop that stands fixed until a vehicle comes: entering its trigger sphere frees the
 * body, and a hit plays a sound and starts a five-second countdown to its destruction. Several
 * tests call OnTriggerEnter and OnContactEnter directly with vehicles parked well away, so a rule
 * is seen without the physics world; the last test drives a moving body into the prop. Prop builds
 * the object, and a frame must run before its trigger, sound and body are looked at.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <string>

#include "engine/audio/SoundSource.h"
#include "engine/data/Assets.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Contact.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/world/ActivateOnCollision.h"
#include "support/EngineFixture.h"

using game::ActivateOnCollision;

namespace {

class ActivateOnCollisionTest : public testing_support::EngineFixture {
protected:
    // Runs before the base fixture goes, and drops assets cached under one root so that a test
    // that switches the root meets no leftovers.
    ~ActivateOnCollisionTest() override { engine::Assets::ClearCache(); }

    // A fixed prop (kinematic body and box) under a holder object, as scenes build them.
    ActivateOnCollision& Prop(bool withHolder) {
        // Each call makes a new holder and forgets the last one, so the loops see the old one gone
        // before they build again.
        holderObject = &engine().CreateObject("Bench");
        engine::Object& o = Staged("Board", holderObject);
        o.transform().SetPosition({0, 0.5f, 0});
        o.AddComponent<engine::Rigidbody>().isKinematic = true;
        o.AddComponent<engine::BoxCollider>();
        ActivateOnCollision& prop = o.AddComponent<ActivateOnCollision>();
        // Set while the object is still inactive, so the component finds its radius and holder in
        // place when SetActive first enables it.
        prop.triggerRadius = 2.5f;
        if (withHolder) {
            prop.holder = holderObject;
        }
        o.SetActive(true);
        return prop;
    }
    engine::Collider& Vehicle(const std::string& tag) {
        engine::Object& o = engine().CreateObject(tag + " car");
        o.SetTag(tag);
        // Twenty units off, far outside the 2.5 trigger radius, so the physics world adds no touch
        // of its own.
        o.transform().SetPosition({20, 0.5f, 0});
        return o.AddComponent<engine::BoxCollider>();
    }
    static engine::Contact Hit(engine::Collider& by) {
        engine::Contact contact;
        contact.collider = &by;
        contact.object = &by.object();
        return contact;
    }

    engine::Object* holderObject = nullptr;
};

TEST_F(ActivateOnCollisionTest, PreparesItsTriggerSoundAndBodyWhenFirstEnabled) {
    ActivateOnCollision& prop = Prop(false);
    Frames(1);
    EXPECT_EQ(prop.hitClips.size(), 3u);  // the "HitClips" folder
    ASSERT_TRUE(prop.aSource);
    EXPECT_EQ(&prop.aSource->object(), &prop.object());
    EXPECT_EQ(prop.rBody.Get(), prop.object().GetComponent<engine::Rigidbody>());
    ASSERT_TRUE(prop.triggerCol);
    EXPECT_TRUE(prop.triggerCol->isTrigger);
    EXPECT_FLOAT_EQ(prop.triggerCol->radius, 2.5f);
    EXPECT_EQ(&prop.triggerCol->object(), &prop.object());
}

TEST_F(ActivateOnCollisionTest, AVehicleNearbyLetsThePropLooseOnce) {
    for (const std::string tag : {"Player", "AICars"}) {
        SCOPED_TRACE(tag);
        ActivateOnCollision& prop = Prop(false);
        Frames(1);
        prop.OnTriggerEnter(Vehicle("Untagged"));
        Frames(1);
        EXPECT_TRUE(prop.rBody->isKinematic);
        EXPECT_TRUE(prop.triggerCol);

        prop.OnTriggerEnter(Vehicle(tag));
        EXPECT_FALSE(prop.rBody->isKinematic);
        // The trigger may go only at the end of the frame, so one runs before its reference is
        // expected to be empty.
        Frames(1);
        EXPECT_FALSE(prop.triggerCol);
        EXPECT_EQ(prop.object().GetComponent<engine::SphereCollider>(), nullptr);
        EXPECT_FALSE(prop.active);  // coming close is not a hit
        // The board is a child of the holder, so both go before the next tag's prop is built in
        // the same place.
        engine().DestroyImmediate(*holderObject);
    }
}

TEST_F(ActivateOnCollisionTest, EveryVehicleHitSoundsAndTheFirstDestroysItFiveSecondsLater) {
    struct Case {
        std::string tag;
        bool withHolder;
    };
    for (const Case& c : {Case{"AICars", false}, Case{"AICars", true}, Case{"Player", false}}) {
        SCOPED_TRACE(testing::Message() << c.tag << (c.withHolder ? " with holder" : ""));
        ActivateOnCollision& prop = Prop(c.withHolder);
        // A Ref reads as false once its object is destroyed, so it can still be asked when the
        // plain reference prop no longer may be.
        const engine::Ref<engine::Object> board(prop.object());
        const engine::Ref<engine::Object> holder(*holderObject);
        Frames(1, 0.25f);
        engine::Collider& wall = Vehicle("Untagged");
        prop.OnContactEnter(Hit(wall));
        EXPECT_FALSE(prop.active);
        EXPECT_FALSE(prop.aSource->IsPlaying());

        engine::Collider& car = Vehicle(c.tag);
        prop.OnContactEnter(Hit(car));
        EXPECT_TRUE(prop.active);
        EXPECT_TRUE(prop.aSource->IsPlaying());
        // Four frames make 1 s. Were the countdown restarted by the second hit, the board would
        // last until 6 s instead of 5.
        Frames(4, 0.25f);
        prop.OnContactEnter(Hit(car));  // later hits sound but do not restart the countdown
        Frames(15, 0.25f);              // 4.75 s after the first hit
        ASSERT_TRUE(board);
        Frames(1, 0.25f);
        EXPECT_FALSE(board);
        // With a holder set, the holder is destroyed and takes the board with it; without one,
        // only the board goes.
        EXPECT_EQ(static_cast<bool>(holder), !c.withHolder);
        if (holder) {
            engine().DestroyImmediate(*holder);
        }
    }
}

TEST_F(ActivateOnCollisionTest, PausedGameTimeHoldsTheCountdown) {
    ActivateOnCollision& prop = Prop(false);
    const engine::Ref<engine::Object> board(prop.object());
    Frames(1, 0.25f);
    prop.OnContactEnter(Hit(Vehicle("Player")));
    engine().time().timeScale = 0;
    // Forty frames of 0.25 s are 10 s of unscaled time, twice the countdown, yet none of it counts
    // at time scale 0.
    Frames(40, 0.25f);
    EXPECT_TRUE(board);
    engine().time().timeScale = 1;
    Frames(20, 0.25f);
    EXPECT_FALSE(board);
}

TEST_F(ActivateOnCollisionTest, WithoutHitSoundsThePropIsSilentAndOtherwiseTheSame) {
    const std::string root = engine::Assets::Root();
    // The process id in the name keeps test runs going on at once from sharing a folder.
    const std::filesystem::path empty =
        std::filesystem::temp_directory_path() / ("metrodrive-nohits-" + std::to_string(getpid()));
    std::filesystem::create_directories(empty / "assets" / "sounds");
    engine::Assets::SetRoot(empty.string());
    ActivateOnCollision& prop = Prop(false);
    const engine::Ref<engine::Object> board(prop.object());
    Frames(1, 0.25f);
    // The clips have been looked for by now, so the real root can return and the empty folder can
    // go.
    engine::Assets::SetRoot(root);
    std::filesystem::remove_all(empty);

    EXPECT_TRUE(prop.hitClips.empty());
    EXPECT_FALSE(prop.aSource);
    EXPECT_EQ(prop.object().GetComponent<engine::SoundSource>(), nullptr);
    prop.OnContactEnter(Hit(Vehicle("AICars")));
    EXPECT_TRUE(prop.active);
    Frames(20, 0.25f);
    EXPECT_FALSE(board);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(ActivateOnCollisionTest, AnAiCarDrivingIntoThePropKnocksItOverInThePhysicsWorld) {
    const float frame = 0.015625f;  // exact in binary, so 5 s is exactly 320 frames
    ActivateOnCollision& prop = Prop(false);
    prop.triggerRadius = 1;
    prop.object().GetComponent<engine::Rigidbody>()->useGravity = false;
    const engine::Ref<engine::Object> board(prop.object());
    engine::Object& car = engine().CreateObject("Bus");
    car.SetTag("AICars");
    car.transform().SetPosition({0, 0.5f, -6});
    engine::Rigidbody& body = car.AddComponent<engine::Rigidbody>();
    body.useGravity = false;
    body.mass = 1000;
    // At 4 a second and 1/64 s a frame the car moves 0.0625 a frame; the loop's 200 frames would
    // carry it 12.5 unhindered, well past the prop 6 ahead.
    body.velocity = {0, 0, 4};
    car.AddComponent<engine::BoxCollider>();

    bool looseBeforeHit = false;
    int frames = 0;
    while (!prop.active && frames < 200) {
        Frames(1, frame);
        ++frames;
        // Stays true once a frame has ended with the body free and no hit yet.
        looseBeforeHit = looseBeforeHit || (!prop.rBody->isKinematic && !prop.active);
    }
    ASSERT_TRUE(prop.active) << "no contact after " << frames << " frames";
    EXPECT_TRUE(looseBeforeHit);  // the proximity trigger let it loose before the car touched it
    EXPECT_FALSE(prop.triggerCol);
    EXPECT_TRUE(prop.aSource->IsPlaying());
    // 319 frames are 4.984375 s, just short of the countdown; the one after makes it exactly 5.
    Frames(319, frame);
    EXPECT_TRUE(board);
    Frames(1, frame);
    EXPECT_FALSE(board);
    EXPECT_TRUE(Errors().empty());
}

}  // namespace
