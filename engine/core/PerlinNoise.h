#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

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
    // What Perlin works out of x alone: formed once, it serves every row read at that x (the
    // AI drivers' wanders all read the noise at the time times one speed).
    struct Column {
        static Column Of(float x);
        std::uint32_t bits = 0;
        bool finite = false;
        double floor = 0;
        double fraction = 0;  // x - floor
        double fade = 0;      // of the fraction
    };
    class Row {
    public:
        float At(float x, float y) { return At(Column::Of(x), y); }
        // Inline: a pass of thousands of wanders reads one each.
        float At(const Column& x, float y) {
            if (!x.finite || !std::isfinite(y)) {
                return 0.5f;
            }
            std::uint32_t yBits = 0;
            std::memcpy(&yBits, &y, sizeof yBits);
            if (!rowKept_ || yBits != yBits_) {
                KeepRow(y);
            }
            if (valueKept_ && x.bits == xBits_) {
                return value_;
            }
            if (!cellKept_ || x.floor != cell_) {
                KeepCell(x.floor);
            }
            // Lerp(v, Lerp(u, corner 0, corner 1), Lerp(u, corner 2, corner 3)) with a + t (b - a).
            const double fx = x.fraction;
            const double u = x.fade;
            const double c0 = gradX_[0] * fx + termY_[0];
            const double c1 = gradX_[1] * (fx - 1) + termY_[1];
            const double c2 = gradX_[2] * fx + termY_[2];
            const double c3 = gradX_[3] * (fx - 1) + termY_[3];
            const double near = c0 + u * (c1 - c0);
            const double far = c2 + u * (c3 - c2);
            const double n = near + v_ * (far - near);
            const float value = static_cast<float>((n + 1.0) / 2.0);
            value_ = value < 0.0f ? 0.0f : (1.0f < value ? 1.0f : value);
            xBits_ = x.bits;
            valueKept_ = true;
            return value_;
        }

    private:
        void KeepRow(float y);
        void KeepCell(double floor);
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
