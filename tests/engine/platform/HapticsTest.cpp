/*
 * Checks which vibration pulses Haptics accepts, how it limits them and how many it remembers. The
 * tests read the pulses back from the static record that Haptics::Given() returns, so the fixture
 * empties it around each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/platform/Haptics.h"

using engine::Haptics;

namespace {

class HapticsTest : public testing::Test {
protected:
    HapticsTest() { Haptics::ClearGiven(); }
    ~HapticsTest() override {
        // The switch is static as well; left off, it would silence the tests that follow.
        Haptics::SetEnabled(true);
        Haptics::ClearGiven();
    }
};

TEST_F(HapticsTest, APulseIsKeptInRangeAndANonsensicalOneIsNotGiven) {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    struct Case {
        float seconds, strength;
        bool given;
        float keptSeconds, keptStrength;
    };
    // Five seconds at strength 2 is cut to kLongest and 1, while an infinite length is refused
    // instead of being cut.
    const Case cases[] = {
        {0.05f, 0.5f, true, 0.05f, 0.5f},
        {5, 2, true, Haptics::kLongest, 1},
        {0.1f, 0, false, 0, 0},
        {0.1f, -1, false, 0, 0},
        {0, 1, false, 0, 0},
        {-0.2f, 1, false, 0, 0},
        {kNaN, 1, false, 0, 0},
        {0.1f, kNaN, false, 0, 0},
        {kInf, 1, false, 0, 0},
    };
    for (const Case& c : cases) {
        Haptics::ClearGiven();
        Haptics::Vibrate(c.seconds, c.strength);
        ASSERT_EQ(Haptics::Given().size(), c.given ? 1u : 0u) << c.seconds << " " << c.strength;
        if (c.given) {
            EXPECT_EQ(Haptics::Given()[0].seconds, c.keptSeconds);
            EXPECT_EQ(Haptics::Given()[0].strength, c.keptStrength);
        }
    }
}

TEST_F(HapticsTest, NothingIsGivenWhileOffAndTheRecordKeepsOnlyTheLatest) {
    Haptics::SetEnabled(false);
    Haptics::Vibrate(0.1f, 1);
    EXPECT_TRUE(Haptics::Given().empty());
    Haptics::SetEnabled(true);
    // Of the 200 pulses the last 64 stay, numbers 137 to 200, so the oldest one kept lasts 0.137
    // s.
    for (int i = 1; i <= 200; ++i) {
        Haptics::Vibrate(static_cast<float>(i) / 1000, 1);
    }
    ASSERT_EQ(Haptics::Given().size(), 64u);
    EXPECT_FLOAT_EQ(Haptics::Given().front().seconds, 0.137f);
    EXPECT_FLOAT_EQ(Haptics::Given().back().seconds, 0.2f);
}

}  // namespace
