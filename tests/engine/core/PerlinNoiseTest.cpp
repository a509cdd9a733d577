#include "engine/core/PerlinNoise.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace engine {
namespace {

TEST(PerlinNoise, StaysInUnitRangeAndVaries) {
    float lowest = 1;
    float highest = 0;
    for (float x = -300.0f; x < 300.0f; x += 0.37f) {
        for (float y = -40.0f; y < 40.0f; y += 0.53f) {
            const float n = PerlinNoise::Perlin(x, y);
            ASSERT_GE(n, 0.0f) << x << "," << y;
            ASSERT_LE(n, 1.0f) << x << "," << y;
            lowest = std::min(lowest, n);
            highest = std::max(highest, n);
        }
    }
    EXPECT_LT(lowest, 0.25f);
    EXPECT_GT(highest, 0.75f);
    for (const float far : {1e6f + 0.5f, -1e7f, 3e9f, -3e38f}) {
        const float n = PerlinNoise::Perlin(far, 0.25f);
        EXPECT_GE(n, 0.0f) << far;
        EXPECT_LE(n, 1.0f) << far;
    }
}

TEST(PerlinNoise, IsHalfOnTheLatticeAndSmoothBetween) {
    for (int x = -5; x <= 5; ++x) {
        for (int y = -5; y <= 5; ++y) {
            EXPECT_FLOAT_EQ(PerlinNoise::Perlin(static_cast<float>(x), static_cast<float>(y)),
                            0.5f);
        }
    }
    for (float x = -3.0f; x < 3.0f; x += 0.11f) {
        const float here = PerlinNoise::Perlin(x, 1.3f);
        EXPECT_NEAR(PerlinNoise::Perlin(x + 0.001f, 1.3f), here, 0.01f) << x;
        EXPECT_EQ(PerlinNoise::Perlin(x, 1.3f), here);
    }
}

TEST(PerlinNoise, RepeatsEvery256UnitsOnBothSidesOfZero) {
    // Steps of 1/64 are exact in float here, so the shifted inputs are the same fractions.
    for (float x = -600.0f; x < 600.0f; x += 7.015625f) {
        for (const float y : {-300.25f, -0.5f, 0.75f, 41.125f}) {
            const float here = PerlinNoise::Perlin(x, y);
            EXPECT_EQ(PerlinNoise::Perlin(x + 256, y), here) << x << "," << y;
            EXPECT_EQ(PerlinNoise::Perlin(x, y - 512), here) << x << "," << y;
        }
    }
}

TEST(PerlinNoise, NonFiniteInputGivesTheMiddleValue) {
    EXPECT_EQ(PerlinNoise::Perlin(std::numeric_limits<float>::quiet_NaN(), 1.0f), 0.5f);
    EXPECT_EQ(PerlinNoise::Perlin(1.0f, std::numeric_limits<float>::infinity()), 0.5f);
}

// A row gives Perlin's very values (bit for bit) however its x and y move: slowly within a cell,
// across cells either way, back to an x it had, far away, onto another row and back, and through
// input that is not finite.
TEST(PerlinNoise, RowGivesPerlinsVeryValues) {
    struct Walk {
        float y;
        float start;
        float step;
        int steps;
    };
    const Walk walks[] = {
        {37.25f, 0.0f, 0.0021f, 2000},  // a wander over time: many calls per cell
        {-12.6f, 3.9f, -0.013f, 900},   // backwards across zero
        {99.99f, 250.0f, 0.37f, 40},    // across the 256 wrap
        {0.0f, -1e6f, 123.456f, 50},    // far out, a new cell every call
        {5.5f, 1.0f, 0.0f, 5},          // the same x again and again
        {-0.0f, -0.0f, 0.0f, 3},        // a signed zero
    };
    PerlinNoise::Row row;
    for (const Walk& w : walks) {
        for (int i = 0; i < w.steps; ++i) {
            const float x = w.start + w.step * static_cast<float>(i);
            const float expected = PerlinNoise::Perlin(x, w.y);
            ASSERT_EQ(row.At(x, w.y), expected) << x << "," << w.y;
            // Twice at once, as the driver's two wanders read it.
            ASSERT_EQ(row.At(x, w.y), expected) << x << "," << w.y;
        }
    }
    // The same x on another row, then back.
    EXPECT_EQ(row.At(2.5f, 7.75f), PerlinNoise::Perlin(2.5f, 7.75f));
    EXPECT_EQ(row.At(2.5f, 8.25f), PerlinNoise::Perlin(2.5f, 8.25f));
    EXPECT_EQ(row.At(2.5f, 7.75f), PerlinNoise::Perlin(2.5f, 7.75f));
    // Not finite, then finite again: nothing from before is reused wrongly.
    EXPECT_EQ(row.At(std::numeric_limits<float>::quiet_NaN(), 7.75f), 0.5f);
    EXPECT_EQ(row.At(2.5f, std::numeric_limits<float>::infinity()), 0.5f);
    EXPECT_EQ(row.At(2.5f, 7.75f), PerlinNoise::Perlin(2.5f, 7.75f));
}

}  // namespace
// Many rows read at one column (formed once, as a pass of AI wanders shares the time) give
// Perlin's very values, each row keeping its own cell as the column moves on, across a cell
// edge and onto a column that is not finite.
TEST(PerlinNoise, RowsSharingAColumnGivePerlinsVeryValues) {
    const float ys[] = {3.7f, -41.25f, 99.5f, 0.0f, 12.0f, 255.9f};
    PerlinNoise::Row rows[6];
    for (float x : {1.49f, 1.5f, 1.5f, 1.98f, 2.02f, -0.3f, 300.75f}) {
        const PerlinNoise::Column column = PerlinNoise::Column::Of(x);
        for (int i = 0; i < 6; ++i) {
            ASSERT_EQ(rows[i].At(column, ys[i]), PerlinNoise::Perlin(x, ys[i]))
                << x << "," << ys[i];
        }
    }
    const PerlinNoise::Column nan =
        PerlinNoise::Column::Of(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(rows[0].At(nan, ys[0]), 0.5f);
    EXPECT_EQ(rows[0].At(PerlinNoise::Column::Of(1.5f), ys[0]), PerlinNoise::Perlin(1.5f, ys[0]));
}

}  // namespace engine
