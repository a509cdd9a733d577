/*
 * Checks that the shared random source keeps its range and replay rules: integer draws leave out
 * the upper end, float draws may touch both ends, and equal seeds give equal sequences. The
 * generator is static state, so each test seeds it before drawing, which keeps the statistical
 * bounds from passing on one run and failing on the next.
 */
#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <map>
#include <vector>

namespace engine {
namespace {

TEST(Random, IntRangeExcludesUpperEndAndCoversTheRestEvenly) {
    Random::Seed(1);
    struct Case {
        int min;
        int max;
    };
    for (const Case& c : std::vector<Case>{{0, 4}, {-3, 2}, {10, 11}, {-1, 1}}) {
        // Scales with the width so that each value is due 4000 times: {-3, 2} holds five values
        // and gets 20000 draws.
        const int draws = 4000 * (c.max - c.min);
        std::map<int, int> counts;
        for (int i = 0; i < draws; ++i) {
            const int value = Random::Range(c.min, c.max);
            ASSERT_GE(value, c.min);
            ASSERT_LT(value, c.max);
            ++counts[value];
        }
        ASSERT_EQ(counts.size(), static_cast<size_t>(c.max - c.min)) << c.min << ".." << c.max;
        for (const auto& [value, count] : counts) {
            // The standard deviation of a count is below 60 in these cases, so 300 is more than
            // five of them.
            EXPECT_NEAR(count, 4000, 300) << value;
        }
    }
}

TEST(Random, WholeIntRangeAndEmptyRanges) {
    Random::Seed(2);
    for (int i = 0; i < 1000; ++i) {
        // INT_MAX - INT_MIN overflows an int, so the width has to be taken in a wider or unsigned
        // type.
        ASSERT_LT(Random::Range(INT_MIN, INT_MAX), INT_MAX);
    }
    EXPECT_EQ(Random::Range(3, 3), 3);
    EXPECT_EQ(Random::Range(5, 2), 5);
    EXPECT_EQ(Random::Range(INT_MAX, INT_MIN), INT_MAX);
}

TEST(Random, SameSeedReplaysTheSameDraws) {
    auto draws = [](uint64_t seed) {
        Random::Seed(seed);
        std::vector<double> values;
        for (int i = 0; i < 50; ++i) {
            values.push_back(Random::Range(0, 1000));
            values.push_back(Random::Range(-5.0f, 5.0f));
            values.push_back(Random::Value());
        }
        return values;
    };
    EXPECT_EQ(draws(42), draws(42));
    EXPECT_NE(draws(42), draws(43));
    EXPECT_EQ(draws(0), draws(0));
}

TEST(Random, FloatRangeStaysWithinBothEnds) {
    Random::Seed(3);
    struct Case {
        float min;
        float max;
    };
    for (const Case& c : std::vector<Case>{
             {0.0f, 1.0f}, {-2.5f, 7.25f}, {5.0f, -5.0f}, {-FLT_MAX, FLT_MAX}, {1e-30f, 2e-30f}}) {
        // Float ends are accepted in either order, as {5, -5} shows, while an integer range given
        // backwards returns its first argument.
        const float lo = std::min(c.min, c.max);
        const float hi = std::max(c.min, c.max);
        for (int i = 0; i < 5000; ++i) {
            const float value = Random::Range(c.min, c.max);
            ASSERT_GE(value, lo) << c.min << ".." << c.max;
            ASSERT_LE(value, hi) << c.min << ".." << c.max;
        }
    }
    EXPECT_EQ(Random::Range(2.5f, 2.5f), 2.5f);
    for (int i = 0; i < 5000; ++i) {
        const float value = Random::Value();
        ASSERT_GE(value, 0.0f);
        ASSERT_LE(value, 1.0f);
    }
}

}  // namespace
}  // namespace engine
