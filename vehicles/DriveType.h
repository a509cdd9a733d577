#pragma once

namespace vehicles {

// Which wheels the engine drives.
enum class DriveType { FrontWheel = 0, RearWheel = 1, FourWheel = 2 };

}  // namespace vehicles
