#pragma once

namespace vehicles {

// Car: the tuning fields as they stand. Train: the train tuning replaces them when the
// controller is created (heavy, slow, gentle steering, a long wheel base).
enum class VehiclePreset { Car = 0, Train = 1 };

}  // namespace vehicles
