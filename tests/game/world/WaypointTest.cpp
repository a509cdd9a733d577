/*
 * Checks that a waypoint marker shows its mesh only when the traffic settings ask for waypoint
 * debugging, and that a marker with no mesh causes no error. Scene builds the settings before the
 * markers and runs one frame of zero length, so they take effect without game time passing.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/render/MeshRenderer.h"
#include "game/world/Traffic.h"
#include "game/world/Waypoint.h"
#include "support/EngineFixture.h"

using namespace engine;
using game::Traffic;
using game::Waypoint;

namespace {

class WaypointTest : public testing_support::EngineFixture {
protected:
    void Scene(bool debugModeWaypoint) {
        Object& settings = Staged("Traffic");
        settings.AddComponent<Traffic>().debugModeWaypoint = debugModeWaypoint;
        settings.SetActive(true);
        Object& marker = Staged("Marker");
        mesh = &marker.AddComponent<MeshRenderer>();
        marker.AddComponent<Waypoint>();
        marker.SetActive(true);
        Object& bare = Staged("Bare");
        bare.AddComponent<Waypoint>();
        bare.SetActive(true);
        Frames(1, 0);
    }
    MeshRenderer* mesh = nullptr;
};

TEST_F(WaypointTest, MarkerHidesItsMeshUnlessWaypointsAreDebugged) {
    for (bool debug : {false, true}) {
        Scene(debug);
        EXPECT_EQ(mesh->enabled(), debug);
        EXPECT_TRUE(Errors().empty()) << "a marker without a mesh has nothing to hide";
        // The next pass creates objects with the same names, so these must go first, or the old
        // settings would remain beside the new.
        for (const char* path : {"/Traffic", "/Marker", "/Bare"}) {
            engine().DestroyImmediate(*engine().Find(path));
        }
    }
}

}  // namespace
