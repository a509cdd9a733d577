#include <gtest/gtest.h>

#include <vector>

#include "engine/render/LodGroup.h"

using namespace engine;

namespace {

// A node covering less and less of the picture, then more again: each level is taken at its
// threshold going out, and given back only above the threshold raised by the hysteresis.
TEST(LodGroupTest, PicksTheLevelByScreenSizeWithHysteresisAtEachThreshold) {
    LodGroup group;
    group.below = {0.1f, 0.03f};
    struct Step {
        float size;
        int level;
    };
    const std::vector<Step> steps = {
        {0.5f, 0},                 // near: the full mesh
        {0.101f, 0},               // just above the first threshold
        {0.099f, 1},               // just below it
        {0.11f, 1},                // back above it, but within the hysteresis: stays
        {0.119f, 1}, {0.121f, 0},  // beyond it: the full mesh again
        {0.02f, 2},                // far at once: straight to the simplest
        {0.035f, 2},               // within the second threshold's band
        {0.037f, 1},               // out of it, still under the first
        {0.5f, 0},                 // near at once: straight back to the full mesh
        {0.0f, 2},
    };
    for (const Step& step : steps) {
        EXPECT_EQ(group.Pick(step.size), step.level) << "at " << step.size;
        EXPECT_EQ(group.level(), step.level);
    }
}

TEST(LodGroupTest, WithoutLevelsTheFullMeshIsAlwaysPicked) {
    LodGroup group;
    for (float size : {1.0f, 0.01f, 0.0f}) {
        EXPECT_EQ(group.Pick(size), 0);
    }
}

}  // namespace
