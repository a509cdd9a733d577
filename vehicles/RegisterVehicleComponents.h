#pragma once

namespace engine {
class Registry;
}

namespace vehicles {

// CarController, WaypointCircuit and WaypointProgressTracker with all their fields and operations.
void RegisterVehicleComponents(engine::Registry& registry);

}  // namespace vehicles
