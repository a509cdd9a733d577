#pragma once

#include <cstdint>
#include <string>

namespace game {

// The integer stored under key, or 0 when absent. A value of another kind under the key is bad
// data: it is reported once, naming the key, and read as 0 (the store keeps it until overwritten).
int32_t ReadStoredInt(const std::string& key);

}  // namespace game
