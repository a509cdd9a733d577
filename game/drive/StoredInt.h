#pragma once

#include <cstdint>
#include <string>

namespace game {

// The integer stored under key, or 0 when absent. A decimal text or a whole real is read as its
// number; any other value is bad data: the store keeps a copy under a backup key, reports it
// once, naming the key, and it reads as 0.
int32_t ReadStoredInt(const std::string& key);

}  // namespace game
