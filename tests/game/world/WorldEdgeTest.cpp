/*
 * Checks that WorldEdge returns a body that has fallen below its floor height to the nearest point
 * of the road, and leaves higher bodies alone. Each test loads the same scene text, lets the crate
 * settle for a few frames, moves it by hand and lets the physics run on.
 */
#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "engine/core/MathUtil.h"
#include "engine/physics/Rigidbody.h"
#include "game/world/WorldEdge.h"
#include "support/SceneFixture.h"

namespace {

// A floor, a straight-sided loop of road along x = 0 heading +z, a loose crate and the edge.
constexpr const char* kScene = R"({"objects": [
  {"name": "Floor", "position": [0, -0.5, 0], "scale": [400, 1, 400],
   "components": [{"type": "BoxCollider"}]},
  {"name": "Road", "components": [{"type": "WaypointCircuit", "smoothRoute": false}],
   "children": [{"name": "0", "position": [0, 0.5, -50]}, {"name": "1", "position": [0, 0.5, 50]},
                {"name": "2", "position": [1, 0.5, 50]}, {"name": "3", "position": [1, 0.5, -50]}]},
  {"name": "Crate", "position": [30, 1, 10],
   "components": [{"type": "Rigidbody", "mass": 20}, {"type": "BoxCollider"}]},
  {"name": "Edge", "components": [{"type": "WorldEdge", "floorHeight": -25}]}
]})";

class WorldEdgeTest : public testing_support::SceneFixture {};

TEST_F(WorldEdgeTest, ABodyBelowTheWorldIsPutBackStandingOnTheNearestRoadPoint) {
    ASSERT_TRUE(LoadScene(kScene)) << testing::PrintToString(Errors());
    Frames(5);
    engine::Object& crate = Find("/Crate");
    // At -40 the crate is under the edge's floorHeight of -25.
    crate.transform().SetPosition({30, -40, 10});
    crate.GetComponent<engine::Rigidbody>()->velocity = {3, -20, 0};
    Frames(20);
    const glm::vec3 p = crate.transform().position();
    // The road's long sides run at x = 0 and x = 1, so the tolerance of 1.1 accepts either, while
    // z stays near the crate's own 10.
    EXPECT_NEAR(p.x, 0, 1.1f);
    EXPECT_NEAR(p.z, 10, 1.0f);
    EXPECT_GT(p.y, -0.1f);
    EXPECT_LT(p.y, 1.5f);
    // One return in 20 frames also shows that the crate was not dropped below the edge again.
    EXPECT_EQ(Get<game::WorldEdge>("/Edge").putBack, 1);
    // The crate was given a speed of about 20, so a value under 3 means the fall was not carried
    // along.
    EXPECT_LT(glm::length(crate.GetComponent<engine::Rigidbody>()->velocity), 3.0f);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(WorldEdgeTest, ABodyAboveTheFloorHeightIsLeftAlone) {
    ASSERT_TRUE(LoadScene(kScene));
    Frames(5);
    engine::Object& crate = Find("/Crate");
    crate.transform().SetPosition({30, -20, 10});  // low, but not out of the world yet
    // Without this the crate would fall on and could pass -25 within the 20 frames.
    crate.GetComponent<engine::Rigidbody>()->useGravity = false;
    Frames(20);
    EXPECT_NEAR(crate.transform().position().x, 30, 0.01f);
    EXPECT_EQ(Get<game::WorldEdge>("/Edge").putBack, 0);
}

}  // namespace
