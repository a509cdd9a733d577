#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/JobSystem.h"
#include "engine/core/Log.h"
#include "engine/data/MemorySettingsStore.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "vehicles/CarController.h"

using namespace engine;
using vehicles::CarController;

namespace {

struct Outcome {
    std::vector<float> poses;  // position, rotation and velocity of every car, in order
    int wheelsOnGround = 0;
    float farthest = 0;  // metres any car got from its start
    int asleep = 0;      // cars whose bodies have gone to sleep
};

// How the cars stand at the start: in rows of `perRow`, `gap` metres apart across and twice that
// along; every `standing`-th car gets no inputs (none if 0).
struct Crowd {
    int cars = 300;
    int perRow = 20;
    float gap = 3;
    int standing = 0;
    int frames = 150;
};

// A crowd of cars on one ground, each on its own steering and throttle, stepped with the
// physics world's jobs on this many threads.
Outcome Drive(int threads, const Crowd& crowd = {}) {
    JobSystem::SetSharedThreadCount(threads);
    Log::SetEchoToStderr(false);
    auto engine = std::make_unique<Engine>();
    engine->SetSettings(std::make_shared<MemorySettingsStore>());
    Object& ground = engine->CreateObject("Ground");
    ground.transform().SetPosition({0, -0.5f, 0});
    ground.AddComponent<BoxCollider>().size = {1000, 1, 1000};
    std::vector<CarController*> cars;
    std::vector<glm::vec3> starts;
    for (int i = 0; i < crowd.cars; ++i) {
        Object& o = engine->CreateObject("Car");
        o.SetActive(false);
        const glm::vec3 start(static_cast<float>(i % crowd.perRow) * crowd.gap, 0.1f,
                              static_cast<float>(i / crowd.perRow) * crowd.gap * 2);
        o.transform().SetPosition(start);
        o.AddComponent<Rigidbody>().mass = 1500;
        BoxCollider& chassis = o.AddComponent<BoxCollider>();
        chassis.center = {0, 0.95f, 0};
        chassis.size = {1.8f, 0.9f, 4.2f};
        cars.push_back(&o.AddComponent<CarController>());
        starts.push_back(start);
        o.SetActive(true);
    }
    for (int i = 0; i < 20; ++i) {
        engine->Frame(0.02f);
    }
    for (std::size_t i = 0; i < cars.size(); ++i) {
        if (crowd.standing > 0 && i % static_cast<std::size_t>(crowd.standing) == 0) {
            continue;
        }
        const float f = static_cast<float>(i);
        cars[i]->Move(std::sin(f * 0.7f), 0.3f + 0.7f * std::fmod(f * 0.37f, 1.0f),
                      i % 17 == 0 ? -0.5f : 0.0f, 0);
    }
    for (int i = 0; i < crowd.frames; ++i) {
        engine->Frame(0.02f);
    }
    Outcome out;
    for (std::size_t i = 0; i < cars.size(); ++i) {
        const Transform& t = cars[i]->transform();
        const glm::vec3 p = t.position();
        const glm::quat q = t.rotation();
        const glm::vec3 v = cars[i]->object().GetComponent<Rigidbody>()->velocity;
        out.poses.insert(out.poses.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w, v.x, v.y, v.z});
        out.wheelsOnGround += cars[i]->WheelsOnGround();
        out.farthest = std::max(out.farthest, glm::length(p - starts[i]));
        out.asleep += cars[i]->object().GetComponent<Rigidbody>()->NativeBody()->isActive() ? 0 : 1;
    }
    engine.reset();
    JobSystem::SetSharedThreadCount(0);
    return out;
}

// Bit for bit: the wheels of each car write only their own car, so neither the thread count
// nor which thread ran which car can change a result.
bool Identical(const std::vector<float>& a, const std::vector<float>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

TEST(CarControllerThreads, ACrowdDrivesTheSameOnOneAndOnSeveralThreads) {
    const Outcome one = Drive(1);
    ASSERT_EQ(one.poses.size(), 300u * 10);
    // Not a scene where nothing happens: they drove off, on their wheels.
    EXPECT_GT(one.farthest, 10.0f);
    EXPECT_GT(one.wheelsOnGround, 300 * 4 * 3 / 4);
    const Outcome four = Drive(4);
    EXPECT_TRUE(Identical(one.poses, four.poses));
    EXPECT_EQ(one.wheelsOnGround, four.wheelsOnGround);
    const Outcome fourAgain = Drive(4);
    EXPECT_TRUE(Identical(four.poses, fourAgain.poses));
    const Outcome three = Drive(3);
    EXPECT_TRUE(Identical(one.poses, three.poses));
}

// Cars far enough apart that none touches another: each is an island of its own, moved by the
// solver alone, and the passes over every body (gravity, the solver's lone bodies, the sleep
// rule, the poses written back) are split over the threads too once there are enough of them.
// Every fifth car stands, and falls asleep.
TEST(CarControllerThreads, ASpreadCrowdDrivesAndSleepsTheSameOnOneAndOnSeveralThreads) {
    Crowd spread;
    spread.cars = 1100;
    spread.perRow = 50;
    spread.gap = 12;
    spread.standing = 5;
    spread.frames = 130;
    const Outcome one = Drive(1, spread);
    ASSERT_EQ(one.poses.size(), 1100u * 10);
    EXPECT_GT(one.farthest, 10.0f);
    EXPECT_GT(one.wheelsOnGround, 1100 * 4 * 3 / 4);
    EXPECT_GT(one.asleep, 100);
    const Outcome four = Drive(4, spread);
    EXPECT_TRUE(Identical(one.poses, four.poses));
    EXPECT_EQ(one.wheelsOnGround, four.wheelsOnGround);
    EXPECT_EQ(one.asleep, four.asleep);
}

}  // namespace
