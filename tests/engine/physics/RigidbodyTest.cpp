/*
 * Builds small scenes of boxes and balls, steps them a known number of frames and compares poses,
 * velocities and ray hits with values worked out by hand. The fixture's helpers supply a static
 * floor with its top at 0 and boxes that rest at y = 0.5 on it. Tests change bodies and colliders
 * between frames, so they also pin down that such changes take effect while the world runs.
 */
#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class RigidbodyTest : public testing_support::EngineFixture {
protected:
    // A 20 x 1 x 20 static slab whose top is at y = 0.
    Object& Ground() {
        Object& g = engine().CreateObject("Ground");
        g.transform().SetPosition({0, -0.5f, 0});
        g.AddComponent<BoxCollider>().size = {20, 1, 20};
        return g;
    }
    Object& Box(const std::string& name, glm::vec3 at, bool kinematic = false) {
        Object& o = Staged(name);
        o.transform().SetPosition(at);
        o.AddComponent<Rigidbody>().isKinematic = kinematic;
        o.AddComponent<BoxCollider>();
        // Activated last, so the body and its collider enter the world together and with
        // isKinematic already set.
        o.SetActive(true);
        return o;
    }
    // Adding a half rounds to the nearest step, so a quotient that lands just under 200 for 4 s
    // still gives 200 and not 199.
    void Seconds(float s) { Frames(static_cast<int>(s / 0.02f + 0.5f)); }
};

TEST_F(RigidbodyTest, ABoxFallsAndRestsOnTheGround) {
    Ground();
    Object& box = Box("Box", {0, 5, 0});
    Frames(10);
    EXPECT_LT(box.transform().position().y, 4.9f);
    EXPECT_LT(box.GetComponent<Rigidbody>()->velocity.y, -1.0f);
    Seconds(4);
    EXPECT_NEAR(box.transform().position().y, 0.5f, 0.02f);
    EXPECT_NEAR(glm::length(box.GetComponent<Rigidbody>()->velocity), 0.0f, 0.05f);
    // 10 frames and then 4 s / 0.02 = 200 more: one step a frame.
    EXPECT_EQ(PhysicsWorld::Get().stepCount(), 210u);
}

TEST_F(RigidbodyTest, KinematicTurnsDynamicAndBackAtRunTime) {
    Object& box = Box("Box", {0, 5, 0}, true);
    Rigidbody& rb = *box.GetComponent<Rigidbody>();
    Seconds(1);
    EXPECT_EQ(box.transform().position().y, 5.0f);
    rb.isKinematic = false;
    Seconds(1);
    const float y = box.transform().position().y;
    // The formula gives 5 - 4.905 = 0.095. Stepping in 0.02 s pieces with the velocity updated
    // first falls about 0.1 further, hence the wide tolerance.
    EXPECT_NEAR(y, 5 - 0.5f * 9.81f, 0.2f);
    rb.isKinematic = true;
    Seconds(1);
    // Compared exactly: a kinematic body keeps its pose to the bit, and the speed it had while
    // falling must not carry it on.
    EXPECT_EQ(box.transform().position().y, y);
    box.transform().SetPosition({3, 2, 0});  // a kinematic body follows its object
    Seconds(0.5f);
    EXPECT_EQ(box.transform().position(), glm::vec3(3, 2, 0));
}

TEST_F(RigidbodyTest, FieldsSetByHandReachTheBody) {
    Object& box = Box("Box", {0, 5, 0});
    Rigidbody& rb = *box.GetComponent<Rigidbody>();
    rb.useGravity = false;
    rb.velocity = {2, 0, 0};
    Seconds(1);
    EXPECT_NEAR(box.transform().position().x, 2.0f, 0.01f);
    EXPECT_NEAR(box.transform().position().y, 5.0f, 1e-4f);
    box.transform().SetPosition({-10, 1, 0});  // teleports a dynamic body
    Frames(1);
    // The velocity survives the teleport: one step at 2 m/s adds 0.04, giving x = -9.96.
    EXPECT_NEAR(box.transform().position().x, -10 + 2 * 0.02f, 1e-3f);
}

TEST_F(RigidbodyTest, CollidersOnChildrenMoveWithTheParentsBody) {
    Ground();
    Object& root = Staged("Cart");
    root.transform().SetPosition({0, 3, 0});
    root.AddComponent<Rigidbody>().mass = 10;
    for (float x : {-2.0f, 2.0f}) {
        Object& wheel = engine().CreateObject(x < 0 ? "Left" : "Right", &root);
        wheel.transform().SetLocalPosition({x, 0, 0});
        wheel.AddComponent<SphereCollider>().radius = 0.5f;
    }
    root.SetActive(true);
    Seconds(3);
    // Resting on both balls: level, at their radius.
    EXPECT_NEAR(root.transform().position().y, 0.5f, 0.03f);
    EXPECT_NEAR(root.transform().position().x, 0.0f, 0.05f);
    RaycastHit hit;
    // Straight down over the right ball: centre 0.5 plus radius 0.5 puts the hit at y = 1. The hit
    // names the child that holds the collider but the body of its parent.
    ASSERT_TRUE(Physics::Raycast({2, 5, 0}, {0, -1, 0}, 10, hit));
    EXPECT_EQ(hit.object->name(), "Right");
    EXPECT_EQ(hit.rigidbody, root.GetComponent<Rigidbody>());
    EXPECT_EQ(hit.collider->attachedRigidbody(), root.GetComponent<Rigidbody>());
    EXPECT_NEAR(hit.point.y, 1.0f, 0.05f);
}

TEST_F(RigidbodyTest, CollidersAddedAndDestroyedAtRunTime) {
    Object& ground = Ground();
    Object& box = Box("Box", {0, 2, 0});
    Seconds(5);
    EXPECT_NEAR(box.transform().position().y, 0.5f, 0.02f);
    // Being asleep matters for what follows: the box can only fall if taking its floor away wakes
    // it.
    EXPECT_TRUE(box.GetComponent<Rigidbody>()->IsSleeping());
    engine().DestroyImmediate(*ground.GetComponent<BoxCollider>());
    Seconds(1);
    EXPECT_LT(box.transform().position().y, -2.0f);
    BoxCollider& floor = ground.AddComponent<BoxCollider>();
    floor.size = {20, 1, 20};
    // The centre is relative to the object at y = -0.5, so the slab's middle is at -10.5 and its
    // top half a metre higher.
    floor.center = {0, -10, 0};  // a new floor lower down, top at y = -10
    Seconds(3);
    EXPECT_NEAR(box.transform().position().y, -9.5f, 0.03f);
}

TEST_F(RigidbodyTest, RaycastFindsTheNearestSolidOnly) {
    Ground();
    Object& box = Box("Box", {0, 3, 0}, true);
    Object& zone = engine().CreateObject("Zone");
    zone.transform().SetPosition({0, 6, 0});
    zone.AddComponent<BoxCollider>().isTrigger = true;
    RaycastHit hit;
    // The direction has length 2, yet the distance comes out in metres: from y = 10 to the box's
    // top at 3.5 is 6.5. The trigger spans 5.5 to 6.5 on the way and is passed over.
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -2, 0}, 20, hit));
    EXPECT_EQ(hit.object, &box);
    EXPECT_NEAR(hit.distance, 6.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
    // The last argument names a body to ignore, so the ray goes through the box to the ground.
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, 20, hit, box.GetComponent<Rigidbody>()));
    EXPECT_EQ(hit.object->name(), "Ground");
    // Five metres end at y = 5, inside the trigger but short of the box.
    EXPECT_FALSE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, 5, hit));
    EXPECT_FALSE(Physics::Raycast({0, 10, 0}, {0, 1, 0}, 50, hit));
}

TEST_F(RigidbodyTest, TheWorldGoesWithItsLastBody) {
    Object& box = Box("Box", {0, 5, 0});
    EXPECT_NE(PhysicsWorld::Find(), nullptr);
    engine().DestroyImmediate(box);
    // Find reports null here without making a world. The frames that follow run with none, and the
    // next body has to bring up a new one.
    EXPECT_EQ(PhysicsWorld::Find(), nullptr);
    Frames(2);
    Object& again = Box("Again", {0, 5, 0});
    Frames(5);
    EXPECT_LT(again.transform().position().y, 5.0f);
}

}  // namespace
