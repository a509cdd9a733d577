#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class PhysicsBoundsTest : public testing_support::EngineFixture {
protected:
    Object& Body(const std::string& name, glm::vec3 at) {
        Object& o = Staged(name);
        o.transform().SetPositionAndRotation(
            at, glm::quat(glm::vec3(Random::Range(-3.0f, 3.0f), Random::Range(-3.0f, 3.0f),
                                    Random::Range(-3.0f, 3.0f))));
        Rigidbody& rb = o.AddComponent<Rigidbody>();
        rb.mass = 800;
        rb.velocity = {Random::Range(-6.0f, 6.0f), Random::Range(-2.0f, 6.0f),
                       Random::Range(-6.0f, 6.0f)};
        rb.angularVelocity = {Random::Range(-9.0f, 9.0f), Random::Range(-9.0f, 9.0f),
                              Random::Range(-9.0f, 9.0f)};
        return o;
    }

    // The bounds every awake object has in the broadphase after the world's own pass, each
    // against what Bullet's updateSingleAabb makes of the same poses: the same bits.
    int CheckedAgainstBullets(const std::string& when) {
        btDiscreteDynamicsWorld& world = PhysicsWorld::Get().native();
        btCollisionWorld& base = world;
        base.updateAabbs();
        struct Box {
            btVector3 lo, hi;
        };
        std::vector<Box> ours;
        btCollisionObjectArray& objects = world.getCollisionObjectArray();
        for (int i = 0; i < objects.size(); ++i) {
            const btBroadphaseProxy* proxy = objects[i]->getBroadphaseHandle();
            ours.push_back({proxy->m_aabbMin, proxy->m_aabbMax});
        }
        int compared = 0;
        for (int i = 0; i < objects.size(); ++i) {
            btCollisionObject* o = objects[i];
            if (!o->isActive()) {
                continue;
            }
            world.updateSingleAabb(o);
            const btBroadphaseProxy* proxy = o->getBroadphaseHandle();
            const Box& mine = ours[static_cast<std::size_t>(i)];
            EXPECT_EQ(std::memcmp(&mine.lo, &proxy->m_aabbMin, 3 * sizeof(btScalar)), 0)
                << when << ", object " << i;
            EXPECT_EQ(std::memcmp(&mine.hi, &proxy->m_aabbMax, 3 * sizeof(btScalar)), 0)
                << when << ", object " << i;
            ++compared;
        }
        return compared;
    }
};

// Tumbling bodies of one offset box, of two boxes, of a centred box and of a ball, falling
// onto the ground, while a body's box is resized, one goes and one comes: every step the
// world's bounds are Bullet's own to the bit.
TEST_F(PhysicsBoundsTest, BodiesBoundsAreBulletsToTheBit) {
    Random::Seed(11);
    Object& ground = Staged("Ground");
    ground.transform().SetPosition({0, -0.5f, 0});
    ground.AddComponent<BoxCollider>().size = {200, 1, 200};
    ground.SetActive(true);
    std::vector<Object*> bodies;
    for (int i = 0; i < 24; ++i) {
        Object& o = Body("Body", {Random::Range(-20.0f, 20.0f), Random::Range(1.0f, 6.0f),
                                  Random::Range(-20.0f, 20.0f)});
        auto& box = o.AddComponent<BoxCollider>();
        box.size = {Random::Range(0.5f, 3.0f), Random::Range(0.2f, 2.0f), Random::Range(1, 5)};
        switch (i % 4) {
            case 0:  // a car's chassis, above its origin
                box.center = {0, 0.95f, 0};
                break;
            case 1: {
                box.center = {0.3f, 0.2f, -1};
                auto& second = o.AddComponent<BoxCollider>();
                second.size = {1, 1, 1};
                second.center = {-0.5f, 0.6f, 1.2f};
                break;
            }
            case 2:  // centred: the box is the body's shape
                break;
            default:
                o.AddComponent<SphereCollider>().radius = 0.7f;
                break;
        }
        o.SetActive(true);
        bodies.push_back(&o);
    }
    int compared = 0;
    for (int frame = 0; frame < 90; ++frame) {
        Frames(1);
        compared += CheckedAgainstBullets("frame " + std::to_string(frame));
        if (frame == 20) {
            bodies[0]->GetComponent<BoxCollider>()->size = {4, 0.5f, 2};
        }
        if (frame == 30) {
            engine().Destroy(*bodies[5]);
        }
        if (frame == 40) {
            Object& o = Body("Late", {0, 4, 0});
            o.AddComponent<BoxCollider>().center = {0.5f, 0.5f, 0};
            o.SetActive(true);
        }
    }
    EXPECT_GT(compared, 90 * 20);
}

}  // namespace
