#pragma once

#include <cstdint>

namespace engine {

// 2D gradient noise for bobbing, wandering and flicker: smooth, repeatable for the same input on
// every run and platform, in [0, 1]. Whole-number coordinates give 0.5; the pattern repeats
// every 256 units.
class PerlinNoise {
public:
    static float Perlin(float x, float y);

    // Perlin(x, y) along one row y for an x that moves a little from call to call, as a wander
    // over time does: what depends on y alone and on the unit cell x lies in is kept, and the same
    // x twice in a row gives the kept value. The values are the very ones Perlin gives.
    class Row {
    public:
        float At(float x, float y);

    private:
        std::uint32_t yBits_ = 0;
        bool rowKept_ = false;
        int yi_ = 0;
        double fy_ = 0;
        double v_ = 0;
        double cell_ = 0;  // the floor of x the gradients below belong to
        bool cellKept_ = false;
        double gradX_[4] = {0, 0, 0, 0};  // of the corners (0,0), (1,0), (0,1), (1,1)
        double termY_[4] = {0, 0, 0, 0};  // each corner's gradient times its y offset
        std::uint32_t xBits_ = 0;
        bool valueKept_ = false;
        float value_ = 0;
    };
};

}  // namespace engine
