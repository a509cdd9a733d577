/*
 * Calls a border's trigger handler directly, with no physics step, and checks how far the entering
 * vehicle is moved. A vehicle tagged Player is shifted 50 units along the border's own forward
 * axis, whatever way it faces, and keeps its velocity. A vehicle with another tag is not moved.
 */
#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/world/PlayerRespawner.h"
#include "support/EngineFixture.h"

using game::PlayerRespawner;

namespace {

class PlayerRespawnerTest : public testing_support::EngineFixture {};

TEST_F(PlayerRespawnerTest, PushesThePlayerAlongTheBordersForwardAxisWhateverItsHeading) {
    struct Case {
        glm::vec3 borderEuler;  // degrees
        float playerYaw;
        // Expected shift in world space. A yaw of 90 degrees turns the forward axis from +z to +x,
        // which gives {50, 0, 0}.
        glm::vec3 push;
    };
    const Case cases[] = {
        {{0, 0, 0}, 0, {0, 0, 50}},
        {{0, 0, 0}, 180, {0, 0, 50}},  // driving the other way: same push
        {{0, 90, 0}, 37, {50, 0, 0}},
        {{0, 180, 0}, 90, {0, 0, -50}},
        {{90, 0, 0}, 0, {0, -50, 0}},  // a border pitched down pushes down
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.borderEuler.y << " " << c.playerYaw);
        engine::Object& border = engine().CreateObject("Border");
        border.transform().SetEulerAngles(c.borderEuler);
        PlayerRespawner& respawner = border.AddComponent<PlayerRespawner>();

        engine::Object& car = engine().CreateObject("Car");
        car.SetTag("Player");
        // Starting away from the origin separates a shift from a jump to a fixed spot: the first
        // case must end at {3, 1, 46}.
        car.transform().SetPosition({3, 1, -4});
        car.transform().SetEulerAngles({0, c.playerYaw, 0});
        engine::Rigidbody& body = car.AddComponent<engine::Rigidbody>();
        body.velocity = {0, 0, 12};
        engine::Collider& collider = car.AddComponent<engine::BoxCollider>();

        respawner.OnTriggerEnter(collider);
        const glm::vec3 moved = car.transform().position() - glm::vec3(3, 1, -4);
        // The tolerance absorbs the rounding that comes from turning Euler angles into a
        // direction.
        EXPECT_NEAR(glm::distance(moved, c.push), 0, 1e-3);
        // Compared exactly, since the push must change the position and leave the speed and its
        // direction alone.
        EXPECT_EQ(body.velocity, glm::vec3(0, 0, 12));
        engine().DestroyImmediate(border);
        engine().DestroyImmediate(car);
    }
}

TEST_F(PlayerRespawnerTest, OtherVehiclesStayWhereTheyAre) {
    PlayerRespawner& respawner = engine().CreateObject("Border").AddComponent<PlayerRespawner>();
    engine::Object& car = engine().CreateObject("Bus");
    car.SetTag("AICars");
    respawner.OnTriggerEnter(car.AddComponent<engine::BoxCollider>());
    // The bus was never given a position, so the origin is where it started.
    EXPECT_EQ(car.transform().position(), glm::vec3(0));
}

}  // namespace
