#pragma once

#include <cstddef>

namespace engine {

// Asks for the cache lines of [p, p + bytes) ahead of their use. A step's loops visit thousands
// of bodies, each spread over several heap blocks that the loop before pushed out of the caches;
// asking a few bodies ahead lets those reads overlap instead of waiting one after another.
inline void Prefetch(const void* p, std::size_t bytes = 1) {
#if defined(__GNUC__) || defined(__clang__)
    const char* at = static_cast<const char*>(p);
    for (std::size_t offset = 0; offset < bytes; offset += 64) {
        __builtin_prefetch(at + offset);
    }
#else
    (void)p;
    (void)bytes;
#endif
}

}  // namespace engine
