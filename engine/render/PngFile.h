#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Writes RGBA pixels (rows from the top) as a PNG file; false, after logging the path and the
// reason, when it cannot.
bool WritePngFile(const std::string& path, int width, int height,
                  const std::vector<std::uint8_t>& rgba);

}  // namespace engine
