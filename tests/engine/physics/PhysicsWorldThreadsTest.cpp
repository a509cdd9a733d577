/*
 * Drops the same 1200 bodies once on one thread and once on four, and demands that the final poses
 * agree byte for byte. Each run builds its own engine, steps it 60 times and tears it down, so the
 * thread count set beforehand is the one thing that differs. That count is shared, so a run sets
 * it to 0 once its engine is gone.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/JobSystem.h"
#include "engine/core/Log.h"
#include "engine/data/MemorySettingsStore.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

using namespace engine;

namespace {

// Enough loose boxes and balls that the world moves them on several threads, tumbling onto a
// slope and onto each other; the poses after the fall, bit for bit.
std::vector<float> Fall(int threads) {
    JobSystem::SetSharedThreadCount(threads);
    Log::SetEchoToStderr(false);
    auto engine = std::make_unique<Engine>();
    engine->SetSettings(std::make_shared<MemorySettingsStore>());
    Object& ground = engine->CreateObject("Ground");
    ground.transform().SetPositionAndRotation({0, -0.5f, 0}, glm::quat(glm::vec3(0.1f, 0, 0.05f)));
    ground.AddComponent<BoxCollider>().size = {200, 1, 200};
    std::vector<Rigidbody*> bodies;
    for (int i = 0; i < 1200; ++i) {
        Object& o = engine->CreateObject("Body");
        o.SetActive(false);
        // Column i % 30, row (i / 30) % 10, layer i / 300: body 734 has column 14, row 4 and layer
        // 2, so it starts at (15.4, 4.0, 4.4). The 1.1 spacing leaves 0.1 between bodies one metre
        // wide.
        o.transform().SetPosition({static_cast<float>(i % 30) * 1.1f,
                                   1.0f + static_cast<float>(i / 300) * 1.5f,
                                   static_cast<float>((i / 30) % 10) * 1.1f});
        Rigidbody& rb = o.AddComponent<Rigidbody>();
        rb.mass = 1 + static_cast<float>(i % 7);
        rb.drag = 0.1f;
        rb.angularVelocity = {0.1f * static_cast<float>(i % 5), 0, 0};
        if (i % 3 == 0) {
            o.AddComponent<SphereCollider>().radius = 0.5f;
        } else {
            o.AddComponent<BoxCollider>().size = {1, 1, 1};
        }
        o.SetActive(true);
        bodies.push_back(&rb);
    }
    for (int i = 0; i < 60; ++i) {
        engine->Frame(0.02f);
    }
    std::vector<float> poses;
    for (Rigidbody* rb : bodies) {
        const glm::vec3 p = rb->transform().position();
        const glm::quat q = rb->transform().rotation();
        // Seven floats a body, so poses[1] is the height of body 0, which started at 1.0.
        poses.insert(poses.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
    }
    engine.reset();
    JobSystem::SetSharedThreadCount(0);
    return poses;
}

TEST(PhysicsWorldThreads, BodiesMoveTheSameOnOneAndOnSeveralThreads) {
    const std::vector<float> one = Fall(1);
    const std::vector<float> four = Fall(4);
    ASSERT_EQ(one.size(), four.size());
    // A byte compare also tells 0.0 from -0.0, which == would let through.
    EXPECT_EQ(std::memcmp(one.data(), four.data(), one.size() * sizeof(float)), 0);
    // They fell and came to lie: not a scene where nothing moved.
    EXPECT_LT(one[1], 1.0f);
}

}  // namespace
