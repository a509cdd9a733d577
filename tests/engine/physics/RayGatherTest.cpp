#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "engine/core/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// A body action that gathers around a wheel-like box under its body, turning and moving with
// it, and checks what the world gathered ahead against its own GatherSolids query.
class Probe : public btActionInterface, public PhysicsWorld::RayGather {
public:
    enum class Mode { Ahead, NoBox, MovedSince };
    Probe(btRigidBody& body, Mode mode) : body_(body), mode_(mode) { ignore_ = &body; }

    bool RayBox(glm::vec3& lo, glm::vec3& hi) const override {
        if (mode_ == Mode::NoBox) {
            return false;
        }
        Box(lo, hi);
        return true;
    }

    void updateAction(btCollisionWorld*, btScalar) override {
        glm::vec3 lo;
        glm::vec3 hi;
        Box(lo, hi);
        if (mode_ == Mode::MovedSince) {
            lo.x -= 0.5f;
        }
        const std::vector<const btCollisionObject*>* ahead = Take(lo, hi);
        std::vector<const btCollisionObject*> own;
        PhysicsWorld::Get().GatherSolids(lo, hi, &body_, own);
        ++steps;
        taken += ahead != nullptr;
        same += ahead && *ahead == own;
        found += static_cast<int>(own.size());
        most = std::max(most, static_cast<int>(own.size()));
        // Taken once: a second look in the same step has nothing.
        second += Take(lo, hi) != nullptr;
        for (const btCollisionObject* o : own) {
            trigger += (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
        }
    }
    void debugDraw(btIDebugDraw*) override {}

    int steps = 0, taken = 0, same = 0, found = 0, most = 0, second = 0, trigger = 0;

private:
    // Four points under the body, as a car's wheel rays, in the body's pose now.
    void Box(glm::vec3& lo, glm::vec3& hi) const {
        const btTransform& pose = body_.getCenterOfMassTransform();
        btVector3 a(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
        btVector3 b = -a;
        for (int i = 0; i < 4; ++i) {
            const btVector3 top = pose * btVector3(i % 2 ? 0.8f : -0.8f, 0, i < 2 ? 1.5f : -1.5f);
            const btVector3 bottom = top + pose.getBasis() * btVector3(0, -1.2f, 0);
            a.setMin(top);
            a.setMin(bottom);
            b.setMax(top);
            b.setMax(bottom);
        }
        lo = {a.x(), a.y(), a.z()};
        hi = {b.x(), b.y(), b.z()};
    }

    btRigidBody& body_;
    Mode mode_;
};

class RayGatherTest : public testing_support::EngineFixture {
protected:
    Object& Solid(const char* name, glm::vec3 at, glm::vec3 size) {
        Object& o = Staged(name);
        o.transform().SetPosition(at);
        o.AddComponent<BoxCollider>().size = size;
        return o;
    }
};

// Over a ground of overlapping tiles (their tops level, so rays meet several at once), among
// other bodies, a trigger, a kinematic body, a static ball and vehicles that are fast or turn
// on the spot: each step the world's gather for each box is its own query's, in its order.
TEST_F(RayGatherTest, GatheredAheadIsWhatEachBodysOwnQueryFinds) {
    Random::Seed(7);
    Solid("Ground", {0, -0.5f, 0}, {400, 1, 400}).SetActive(true);
    for (int i = 0; i < 60; ++i) {
        Solid("Tile", {Random::Range(-60.0f, 60.0f), -0.5f, Random::Range(-60.0f, 60.0f)},
              {Random::Range(2.0f, 30.0f), 1, Random::Range(2.0f, 30.0f)})
            .SetActive(true);
    }
    Object& trigger = Solid("Trigger", {0, 1, 0}, {40, 4, 40});
    trigger.GetComponent<BoxCollider>()->isTrigger = true;
    trigger.SetActive(true);
    Object& ball = Staged("Ball");
    ball.transform().SetPosition({5, 0.2f, 5});
    ball.AddComponent<SphereCollider>().radius = 0.6f;
    ball.SetActive(true);
    Object& platform = Solid("Platform", {-5, 0.1f, -5}, {6, 0.2f, 6});
    platform.AddComponent<Rigidbody>().isKinematic = true;
    platform.SetActive(true);
    std::vector<Rigidbody*> bodies;
    for (int i = 0; i < 240; ++i) {
        Object& o = Solid(
            "Car",
            {Random::Range(-50.0f, 50.0f), Random::Range(0.6f, 3.0f), Random::Range(-50.0f, 50.0f)},
            {1.8f, 0.9f, 4.2f});
        Rigidbody& rb = o.AddComponent<Rigidbody>();
        rb.mass = 1500;
        rb.velocity = {Random::Range(-8.0f, 8.0f), 0, Random::Range(-8.0f, 8.0f)};
        if (i % 10 == 0) {
            rb.velocity = {40, 0, 25};  // a metre a step and more
        }
        if (i % 10 == 1) {
            rb.angularVelocity = {0, 12, 0};  // turning fast on the spot
        }
        o.SetActive(true);
        bodies.push_back(&rb);
    }
    Frames(1);
    std::vector<std::unique_ptr<Probe>> probes;
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        const Probe::Mode mode = i == 3   ? Probe::Mode::NoBox
                                 : i == 4 ? Probe::Mode::MovedSince
                                          : Probe::Mode::Ahead;
        probes.push_back(std::make_unique<Probe>(*bodies[i]->NativeBody(), mode));
        PhysicsWorld::Get().AddBodyAction(*bodies[i], probes.back().get(), nullptr,
                                          probes.back().get());
    }
    Frames(80);
    int found = 0;
    int most = 0;
    for (std::size_t i = 0; i < probes.size(); ++i) {
        const Probe& p = *probes[i];
        SCOPED_TRACE(i);
        ASSERT_EQ(p.steps, 80);
        EXPECT_EQ(p.second, 0);
        EXPECT_EQ(p.trigger, 0);
        if (i == 3 || i == 4) {
            EXPECT_EQ(p.taken, 0);  // nothing for this box: the action gathers itself
            continue;
        }
        EXPECT_EQ(p.taken, p.steps);
        EXPECT_EQ(p.same, p.steps);
        found += p.found;
        most = std::max(most, p.most);
    }
    // Not a scene where the boxes met nothing, or only ever one solid.
    EXPECT_GT(found, 240 * 80 * 2);
    EXPECT_GE(most, 5);
    for (auto& p : probes) {
        PhysicsWorld::Get().RemoveBodyAction(p.get());
    }
}

}  // namespace
