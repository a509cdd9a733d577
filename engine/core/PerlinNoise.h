#pragma once

namespace engine {

// 2D gradient noise for bobbing, wandering and flicker: smooth, repeatable for the same input on
// every run and platform, in [0, 1]. Whole-number coordinates give 0.5; the pattern repeats
// every 256 units.
class PerlinNoise {
public:
    static float Perlin(float x, float y);
};

}  // namespace engine
