#pragma once

#include <cstddef>
#include <memory>
#include <vector>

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

// Asks for every cache line that [begin, end) touches, whatever its alignment: a line every 64
// bytes from begin and the one holding the last byte. For a span within one object the compiler
// knows its length and unrolls the loop.
inline void PrefetchSpan(const void* begin, const void* end) {
#if defined(__GNUC__) || defined(__clang__)
    const char* b = static_cast<const char*>(begin);
    const char* e = static_cast<const char*>(end);
    for (const char* p = b; p < e; p += 64) {
        __builtin_prefetch(p);
    }
    __builtin_prefetch(e - 1);
#else
    (void)begin;
    (void)end;
#endif
}

// For a loop over entries that each point at a component whose object's pose it reads next:
// asks for the entry eight ahead, its component four ahead and that component's pose two ahead,
// so each block arrives just as the one it is found through does.
template <typename Entry, typename ComponentOf>
inline void PrefetchEntryChain(const std::vector<std::unique_ptr<Entry>>& entries, std::size_t i,
                               ComponentOf componentOf, std::size_t poseBytes) {
    const std::size_t count = entries.size();
    if (i + 8 < count) {
        Prefetch(entries[i + 8].get(), 128);
    }
    if (i + 4 < count) {
        Prefetch(componentOf(*entries[i + 4]), 128);
    }
    if (i + 2 < count) {
        Prefetch(&componentOf(*entries[i + 2])->object().transform(), poseBytes);
    }
}

}  // namespace engine
