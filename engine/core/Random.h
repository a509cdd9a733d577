#pragma once

#include <cstdint>

namespace engine {

// The one shared random generator of the game. Every random choice draws from it, so a run seeded
// with Seed (the --seed option) replays the same choices on every platform: the generator
// (xoshiro128**) and the mapping to ranges are our own code, not the standard library's
// distributions, whose results differ between library vendors.
// Unseeded, it starts from a seed taken from the system, so plain runs differ.
// Main thread only.
class Random {
public:
    static void Seed(uint64_t seed);

    // Uniform in [min, max): the upper end is never returned. min when max <= min.
    static int Range(int min, int max);
    // Uniform in [min, max] with both ends included; min == max gives min, and reversed ends
    // give a value between them.
    static float Range(float min, float max);
    // Uniform in [0, 1], both ends included.
    static float Value();

    // The next raw 32 bits of the generator.
    static uint32_t NextBits();
};

}  // namespace engine
