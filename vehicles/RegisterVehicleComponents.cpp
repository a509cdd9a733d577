/*
 * Publishes three vehicle component types to the engine's registry, each under a text name with a
 * chain of named fields and operations. A field pairs its name with a pointer to a data member and
 * an operation pairs its name with a pointer to a member function, so the registry can reach them
 * on an instance without code written for the type. Nothing here creates a component or sets a
 * value.
 */
#include "vehicles/RegisterVehicleComponents.h"

#include "engine/data/Registry.h"
#include "vehicles/CarController.h"
#include "vehicles/WaypointCircuit.h"
#include "vehicles/WaypointProgressTracker.h"

namespace vehicles {

// The compiler checks the member pointers but not the strings: renaming a member breaks the build
// here, while a changed or mistyped string still compiles and merely publishes another name.
void RegisterVehicleComponents(engine::Registry& registry) {
    // Tuning values, driver inputs and state such as reversing are registered alike, as plain
    // members. Writing preset through its field therefore runs no controller code by itself;
    // ApplyTrainPreset is the operation for that.
    registry.Add<CarController>("CarController")
        .Field("preset", &CarController::preset)
        .Field("topSpeed", &CarController::topSpeed)
        .Field("gearCount", &CarController::gearCount)
        .Field("maxEngineForce", &CarController::maxEngineForce)
        .Field("maxBrakeForce", &CarController::maxBrakeForce)
        .Field("handBrakeForce", &CarController::handBrakeForce)
        .Field("engineDrag", &CarController::engineDrag)
        .Field("driveType", &CarController::driveType)
        .Field("maxSteerAngle", &CarController::maxSteerAngle)
        .Field("wheelBase", &CarController::wheelBase)
        .Field("trackWidth", &CarController::trackWidth)
        .Field("connectionHeight", &CarController::connectionHeight)
        .Field("wheelRadius", &CarController::wheelRadius)
        .Field("suspensionRestLength", &CarController::suspensionRestLength)
        .Field("suspensionStiffness", &CarController::suspensionStiffness)
        .Field("suspensionCompression", &CarController::suspensionCompression)
        .Field("suspensionRelaxation", &CarController::suspensionRelaxation)
        .Field("frictionSlip", &CarController::frictionSlip)
        .Field("rollInfluence", &CarController::rollInfluence)
        .Field("canReverse", &CarController::canReverse)
        .Field("reverseSpeedFactor", &CarController::reverseSpeedFactor)
        .Field("reverseHoldSeconds", &CarController::reverseHoldSeconds)
        .Field("steerInput", &CarController::steerInput)
        .Field("throttleInput", &CarController::throttleInput)
        .Field("footBrakeInput", &CarController::footBrakeInput)
        .Field("handBrakeInput", &CarController::handBrakeInput)
        .Field("reversing", &CarController::reversing)
        .Field("standingBraked", &CarController::standingBraked)
        .Op("Move", &CarController::Move)
        .Op("SetMaxSpeed", &CarController::SetMaxSpeed)
        .Op("ApplyTrainPreset", &CarController::ApplyTrainPreset)
        .Op("CurrentSpeed", &CarController::CurrentSpeed)
        .Op("CurrentGear", &CarController::CurrentGear);
    // Only the route's inputs are fields; the samples and lengths built from them stay private.
    // OnUpdate rebuilds when waypoint positions differ, not when smoothRoute does, so
    // CachePositionsAndDistances is what applies a changed smoothRoute at once.
    registry.Add<WaypointCircuit>("WaypointCircuit")
        .Field("waypoints", &WaypointCircuit::waypoints)
        .Field("smoothRoute", &WaypointCircuit::smoothRoute)
        .Op("CachePositionsAndDistances", &WaypointCircuit::CachePositionsAndDistances);
    // The circuit can be set in two ways: the field writes the bare member, while SetCircuit runs
    // the tracker's own code.
    registry.Add<WaypointProgressTracker>("WaypointProgressTracker")
        .Field("circuit", &WaypointProgressTracker::circuit)
        .Field("target", &WaypointProgressTracker::target)
        .Field("lookAheadDistance", &WaypointProgressTracker::lookAheadDistance)
        .Field("lookAheadPerSpeed", &WaypointProgressTracker::lookAheadPerSpeed)
        .Field("progressDistance", &WaypointProgressTracker::progressDistance)
        .Field("lapCount", &WaypointProgressTracker::lapCount)
        .Op("SetCircuit", &WaypointProgressTracker::SetCircuit)
        .Op("Reset", &WaypointProgressTracker::Reset);
}

}  // namespace vehicles
