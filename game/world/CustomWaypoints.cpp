#include "game/world/CustomWaypoints.h"

#include <string>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Engine.h"
#include "game/world/WaypointParent.h"

namespace game {

namespace {

// A group without its WaypointParent is a scene error: reading it throws, as any required
// reference does, and the engine names the object in the log.
WaypointParent& GroupOf(const engine::Ref<engine::Object>& group) {
    return engine::Ref<WaypointParent>(group->GetComponent<WaypointParent>()).Required();
}

}  // namespace

void CustomWaypoints::CollectWaypoints() {
    ShowWaypoints();
    ClearWaypoints();
    engine::Engine& engine = engine::Engine::Get();
    int counter = 0;
    for (const auto& group : listWaypointParents) {
        WaypointParent& parent = GroupOf(group);
        // A copy: taking originals inactive below never changes the walk.
        const std::vector<engine::Ref<engine::Object>> waypoints = parent.waypoints;
        const auto count = static_cast<std::ptrdiff_t>(waypoints.size());
        for (std::ptrdiff_t step = 0; step < count; ++step) {
            const auto& original = waypoints[parent.inverse ? count - 1 - step : step];
            engine::Object& waypoint = original.Required();
            engine::Object& copy = engine.Instantiate(waypoint, waypoint.transform().position(),
                                                      glm::quat(1, 0, 0, 0));
            ++counter;
            copy.SetName(std::to_string(counter));
            copy.transform().SetParent(&transform(), true);
            listWaypoints.emplace_back(copy);
            waypoint.SetActive(false);
        }
    }
}

void CustomWaypoints::ShowWaypoints() {
    for (const auto& group : listWaypointParents) {
        for (const auto& waypoint : GroupOf(group).waypoints) {
            waypoint->SetActive(true);
        }
    }
}

void CustomWaypoints::ClearWaypoints() {
    engine::Engine& engine = engine::Engine::Get();
    for (const auto& copy : listWaypoints) {
        // A copy someone already destroyed has nothing left to destroy.
        if (engine::Object* o = copy.Get()) {
            engine.DestroyImmediate(*o);
        }
    }
    listWaypoints.clear();
}

}  // namespace game
