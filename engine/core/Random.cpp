#include "engine/core/Random.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <random>

namespace engine {

namespace {

struct RandomState {
    std::array<uint32_t, 4> s{};
    bool seeded = false;
};

RandomState& State() {
    static RandomState state;
    return state;
}

uint64_t SplitMix64(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

uint32_t Rotl(uint32_t x, int k) {
    return (x << k) | (x >> (32 - k));
}

void SeedState(RandomState& state, uint64_t seed) {
    // splitmix64 spreads any seed (even 0) over the whole state, which must never be all zero.
    uint64_t x = seed;
    const uint64_t a = SplitMix64(x);
    const uint64_t b = SplitMix64(x);
    state.s = {static_cast<uint32_t>(a), static_cast<uint32_t>(a >> 32), static_cast<uint32_t>(b),
               static_cast<uint32_t>(b >> 32)};
    if (state.s[0] == 0 && state.s[1] == 0 && state.s[2] == 0 && state.s[3] == 0) {
        state.s[0] = 1;
    }
    state.seeded = true;
}

}  // namespace

void Random::Seed(uint64_t seed) {
    SeedState(State(), seed);
}

uint32_t Random::NextBits() {
    RandomState& state = State();
    if (!state.seeded) {
        std::random_device device;
        const uint64_t seed =
            (static_cast<uint64_t>(device()) << 32) ^ device() ^
            static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
        SeedState(state, seed);
    }
    // xoshiro128** 1.1
    std::array<uint32_t, 4>& s = state.s;
    const uint32_t result = Rotl(s[1] * 5, 7) * 9;
    const uint32_t t = s[1] << 9;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 11);
    return result;
}

int Random::Range(int min, int max) {
    if (max <= min) {
        return min;
    }
    // The span fits in 32 bits (at most 2^32 - 1). Rejecting the few low draws that would make
    // some results more likely keeps the choice exactly uniform.
    const uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(max) - min);
    const uint32_t threshold = (0u - span) % span;
    uint32_t bits = NextBits();
    while (bits < threshold) {
        bits = NextBits();
    }
    return static_cast<int>(static_cast<int64_t>(min) + bits % span);
}

float Random::Value() {
    // 24 bits fill a float's mantissa exactly; dividing by 2^24 - 1 makes 1 reachable.
    return static_cast<float>(NextBits() >> 8) / 16777215.0f;
}

float Random::Range(float min, float max) {
    const double t = Value();
    // In double so that wide ranges (e.g. -FLT_MAX..FLT_MAX) do not overflow; clamped because
    // rounding back to float could step just outside the ends.
    const float value = static_cast<float>(min + (static_cast<double>(max) - min) * t);
    return std::clamp(value, std::min(min, max), std::max(min, max));
}

}  // namespace engine
