#include "engine/core/PerlinNoise.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

namespace {

// Ken Perlin's reference permutation of 0..255 (improved noise, 2002).
constexpr unsigned char kPermutation[256] = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103,
    30,  69,  142, 8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,
    197, 62,  94,  252, 219, 203, 117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174,
    20,  125, 136, 171, 168, 68,  175, 74,  165, 71,  134, 139, 48,  27,  166, 77,  146, 158, 231,
    83,  111, 229, 122, 60,  211, 133, 230, 220, 105, 92,  41,  55,  46,  245, 40,  244, 102, 143,
    54,  65,  25,  63,  161, 1,   216, 80,  73,  209, 76,  132, 187, 208, 89,  18,  169, 200, 196,
    135, 130, 116, 188, 159, 86,  164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250, 124,
    123, 5,   202, 38,  147, 118, 126, 255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,
    182, 189, 28,  42,  223, 183, 170, 213, 119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101,
    155, 167, 43,  172, 9,   129, 22,  39,  253, 19,  98,  108, 110, 79,  113, 224, 232, 178, 185,
    112, 104, 218, 246, 97,  228, 251, 34,  242, 193, 238, 210, 144, 12,  191, 179, 162, 241, 81,
    51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,  181, 199, 106, 157, 184, 84,  204, 176,
    115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,  222, 114, 67,  29,  24,  72,  243,
    141, 128, 195, 78,  66,  215, 61,  156, 180};

int Perm(int i) {
    return kPermutation[i & 255];
}

double Fade(double t) {
    return t * t * t * (t * (t * 6 - 15) + 10);
}

double Lerp(double t, double a, double b) {
    return a + t * (b - a);
}

// The improved-noise gradient set taken in the z = 0 plane: for hash h, u is x when h < 8 and y
// otherwise; v is y when h < 4, x when h is 12 or 14, else 0; bit 0 negates u and bit 1 v. As
// coefficients of x and y, so that no branch depends on the hash (the sum is the same either way).
constexpr double kGradX[16] = {1, -1, 1, -1, 1, -1, 1, -1, 0, 0, 0, 0, 1, 0, -1, 0};
constexpr double kGradY[16] = {1, 1, -1, -1, 0, 0, 0, 0, 1, -1, 1, -1, 1, -1, 1, -1};

double Grad(int hash, double x, double y) {
    const int h = hash & 15;
    return kGradX[h] * x + kGradY[h] * y;
}

// floor for the finite values Perlin takes: exact, and without a library call in the int range.
double Floor(float x) {
    if (std::abs(x) < 2147483648.0f) {
        const float whole = static_cast<float>(static_cast<int>(x));
        return whole > x ? whole - 1 : whole;
    }
    return std::floor(static_cast<double>(x));
}

// The lattice cell index modulo 256, safe for any finite coordinate (a plain cast to int would be
// undefined beyond the int range).
int Cell(double floored) {
    if (std::abs(floored) < 2147483648.0) {
        // Two's complement: the low byte is the index modulo 256, negative values included.
        return static_cast<int>(static_cast<unsigned>(static_cast<long long>(floored)) & 255u);
    }
    double wrapped = std::fmod(floored, 256.0);
    if (wrapped < 0) {
        wrapped += 256.0;
    }
    return static_cast<int>(wrapped) & 255;
}

// The bit pattern, so that a kept value is reused only for the very same input.
std::uint32_t Bits(float f) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

}  // namespace

float PerlinNoise::Perlin(float x, float y) {
    if (!std::isfinite(x) || !std::isfinite(y)) {
        return 0.5f;
    }
    const double xFloor = Floor(x);
    const double yFloor = Floor(y);
    const int xi = Cell(xFloor);
    const int yi = Cell(yFloor);
    const double fx = x - xFloor;
    const double fy = y - yFloor;
    const double u = Fade(fx);
    const double v = Fade(fy);

    const int a = Perm(xi) + yi;
    const int b = Perm(xi + 1) + yi;
    const double n =
        Lerp(v, Lerp(u, Grad(Perm(a), fx, fy), Grad(Perm(b), fx - 1, fy)),
             Lerp(u, Grad(Perm(a + 1), fx, fy - 1), Grad(Perm(b + 1), fx - 1, fy - 1)));
    return std::clamp(static_cast<float>((n + 1.0) / 2.0), 0.0f, 1.0f);
}

PerlinNoise::Column PerlinNoise::Column::Of(float x) {
    Column c;
    c.bits = Bits(x);
    c.finite = std::isfinite(x);
    if (c.finite) {
        c.floor = Floor(x);
        c.fraction = x - c.floor;
        c.fade = Fade(c.fraction);
    }
    return c;
}

void PerlinNoise::Row::KeepRow(float y) {
    const double yFloor = Floor(y);
    yBits_ = Bits(y);
    yi_ = Cell(yFloor);
    fy_ = y - yFloor;
    v_ = Fade(fy_);
    rowKept_ = true;
    cellKept_ = false;
    valueKept_ = false;
}

void PerlinNoise::Row::KeepCell(double xFloor) {
    const int xi = Cell(xFloor);
    const int a = Perm(xi) + yi_;
    const int b = Perm(xi + 1) + yi_;
    const int corner[4] = {Perm(a) & 15, Perm(b) & 15, Perm(a + 1) & 15, Perm(b + 1) & 15};
    for (int i = 0; i < 4; ++i) {
        gradX_[i] = kGradX[corner[i]];
    }
    // Grad's y products, the very values it forms.
    termY_[0] = kGradY[corner[0]] * fy_;
    termY_[1] = kGradY[corner[1]] * fy_;
    termY_[2] = kGradY[corner[2]] * (fy_ - 1);
    termY_[3] = kGradY[corner[3]] * (fy_ - 1);
    cell_ = xFloor;
    cellKept_ = true;
}

}  // namespace engine
