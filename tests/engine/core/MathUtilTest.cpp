/*
 * Pins the conventions and edge cases of the math helpers: Euler angles in degrees, quaternion
 * blending and look directions, and scalar and integer functions that clamp or saturate. Rotations
 * are compared by their effect on vectors or by a dot product, because different quaternions or
 * angle sets can stand for the same rotation. Tables list the inputs beside the expected results,
 * and the failure messages carry the input so a bad row can be found.
 */
#include "engine/core/MathUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace engine::math {
namespace {

void ExpectVecNear(const glm::vec3& actual, const glm::vec3& expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-5f) << what;
}

// Angles compared on the circle: 359.9999 and 0 are the same angle.
void ExpectAnglesNear(const glm::vec3& actual, const glm::vec3& expected, const std::string& what) {
    for (int i = 0; i < 3; ++i) {
        // fmod removes whole turns, and the shorter way round is what counts: 350 against 10 gives
        // a diff of 340 and a distance of 20.
        const float diff = std::fmod(std::abs(actual[i] - expected[i]), 360.0f);
        EXPECT_LT(std::min(diff, 360.0f - diff), 1e-3f)
            << what << " axis " << i << ": " << actual[i];
    }
}

void ExpectSameRotation(const glm::quat& a, const glm::quat& b, const std::string& what) {
    // A quaternion and its negation are the same rotation but have a dot product of -1, hence the
    // abs.
    EXPECT_NEAR(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f, 1e-5f) << what;
}

TEST(MathUtil, EulerAnglesApplyRollThenPitchThenYaw) {
    struct Case {
        glm::vec3 euler;
        glm::vec3 in;
        glm::vec3 out;
    };
    const std::vector<Case> cases = {
        {{0, 90, 0}, {0, 0, 1}, {1, 0, 0}},   // yaw turns forward to the right
        {{90, 0, 0}, {0, 0, 1}, {0, -1, 0}},  // pitch turns forward down
        {{0, 0, 90}, {1, 0, 0}, {0, 1, 0}},   // roll turns right to up
        // Each of these comes out differently when the two angles are applied the other way round.
        {{90, 0, 90}, {0, 1, 0}, {-1, 0, 0}},  // roll before pitch
        {{90, 90, 0}, {1, 0, 0}, {0, 0, -1}},  // pitch before yaw
        {{0, 90, 90}, {1, 0, 0}, {0, 1, 0}},   // roll before yaw
    };
    for (const Case& c : cases) {
        const std::string what = "euler " + std::to_string(c.euler.x) + "," +
                                 std::to_string(c.euler.y) + "," + std::to_string(c.euler.z);
        ExpectVecNear(EulerToQuat(c.euler) * c.in, c.out, what);
    }
    const glm::vec3 euler(30, 45, 60);
    const glm::vec3 v(0.3f, -0.5f, 0.8f);
    // Applies the three single-axis turns one at a time, innermost first: z, then x, then y. The
    // combined conversion must move the vector to the same place.
    const glm::vec3 stepwise =
        EulerToQuat({0, 45, 0}) * (EulerToQuat({30, 0, 0}) * (EulerToQuat({0, 0, 60}) * v));
    ExpectVecNear(EulerToQuat(euler) * v, stepwise, "30,45,60");
}

TEST(MathUtil, QuatToEulerGivesTheAnglesBack) {
    // The pitches here lie within 90 degrees of level (350 and 275 mean -10 and -85), so the very
    // same angles must come back.
    const std::vector<glm::vec3> exact = {{0, 0, 0},      {30, 45, 60}, {350, 10, 0},
                                          {10, 200, 300}, {85, 359, 1}, {275, 120, 180}};
    for (const glm::vec3& e : exact) {
        const glm::vec3 back = QuatToEuler(EulerToQuat(e));
        ExpectAnglesNear(back, e, "angles " + std::to_string(e.x) + "," + std::to_string(e.y));
    }
    // Pitches beyond +-90 and straight up or down have other equal angle sets; the rotation must
    // survive and every angle stays in [0, 360).
    const std::vector<glm::vec3> others = {
        {120, 10, 20}, {90, 30, 0}, {270, 30, 40}, {-45, -90, -180}, {720, 0, 0}};
    for (const glm::vec3& e : others) {
        const glm::vec3 back = QuatToEuler(EulerToQuat(e));
        const std::string what = "angles " + std::to_string(e.x) + "," + std::to_string(e.y);
        ExpectSameRotation(EulerToQuat(back), EulerToQuat(e), what);
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f) << what;
            EXPECT_LT(back[i], 360.0f) << what;
        }
    }
}

TEST(MathUtil, InterpolationTakesTheShortWayWithClampedT) {
    const glm::quat a = EulerToQuat({0, 0, 0});
    const glm::quat b = EulerToQuat({0, 90, 0});
    for (auto lerp : {&Nlerp, &Slerp}) {
        ExpectSameRotation(lerp(a, b, 0.5f), EulerToQuat({0, 45, 0}), "half");
        // The negated target is the same rotation as b. Without a sign flip the blend would go the
        // long way round and reach -135 degrees instead of 45.
        ExpectSameRotation(lerp(a, -b, 0.5f), EulerToQuat({0, 45, 0}), "negated target");
        ExpectSameRotation(lerp(a, b, -1.0f), a, "t below 0");
        ExpectSameRotation(lerp(a, b, 2.0f), b, "t above 1");
        ExpectSameRotation(lerp(a, a, 0.3f), a, "same");
    }
    // Only Slerp is held to an exact quarter. Nlerp does not turn at an even rate and would give
    // about 21.6 degrees here; at the halfway point above the two agree.
    ExpectSameRotation(Slerp(a, b, 0.25f), EulerToQuat({0, 22.5f, 0}), "slerp quarter");
}

TEST(MathUtil, LookRotationPointsForwardAlongTheDirection) {
    ExpectSameRotation(LookRotation({0, 0, 1}), glm::quat(1, 0, 0, 0), "forward");
    ExpectSameRotation(LookRotation({1, 0, 0}), EulerToQuat({0, 90, 0}), "right");
    // A zero vector has no direction, so the result falls back to no rotation.
    ExpectSameRotation(LookRotation({0, 0, 0}), glm::quat(1, 0, 0, 0), "zero");
    for (const glm::vec3& f :
         std::vector<glm::vec3>{{1, 2, 3}, {-4, 0.5f, -1}, {0, 1, 0}, {0, -2, 0}}) {
        const glm::quat q = LookRotation(f);
        const std::string what = std::to_string(f.x) + "," + std::to_string(f.y);
        ExpectVecNear(q * glm::vec3(0, 0, 1), glm::normalize(f), what);
        EXPECT_NEAR(glm::dot(q * glm::vec3(0, 1, 0), glm::normalize(f)), 0.0f, 1e-5f) << what;
        // Looking almost straight up or down leaves no clear upper side, so only the right angle
        // above is required there. For {1, 2, 3} the y of 2 is below 0.99 * 3.74 = 3.70, and up
        // must point upward.
        if (std::abs(f.y) < 0.99f * glm::length(f)) {
            EXPECT_GT((q * glm::vec3(0, 1, 0)).y, 0.0f) << what;
        }
    }
    // The second argument says which way is up; here it rolls the view so that its up axis lies
    // along x.
    ExpectVecNear(LookRotation({0, 0, 1}, {1, 0, 0}) * glm::vec3(0, 1, 0), {1, 0, 0}, "rolled up");
}

TEST(MathUtil, AngleIsUnsignedDegreesAndZeroForTinyVectors) {
    struct Case {
        glm::vec3 a;
        glm::vec3 b;
        float degrees;
    };
    // The notes on the tiny vectors give the product of the two lengths. At 1e-16 the angle counts
    // as 0, at 1e-14 it is still measured, so the cut-off must stay between them.
    const std::vector<Case> cases = {
        {{1, 0, 0}, {0, 1, 0}, 90},         {{1, 0, 0}, {-3, 0, 0}, 180},
        {{1, 0, 0}, {2, 0, 0}, 0},          {{1, 1, 0}, {1, 0, 0}, 45},
        {{0, 0, 0}, {1, 0, 0}, 0},          {{1e-8f, 0, 0}, {0, 1e-8f, 0}, 0},  // lengths 1e-16
        {{1e-7f, 0, 0}, {0, 1e-7f, 0}, 90},                                     // lengths 1e-14
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(Angle(c.a, c.b), c.degrees, 1e-3f) << c.a.x << " " << c.b.y;
    }
}

TEST(MathUtil, ScalarHelpers) {
    EXPECT_EQ(Clamp(5.0f, 0.0f, 3.0f), 3.0f);
    EXPECT_EQ(Clamp(-1.0f, 0.0f, 3.0f), 0.0f);
    EXPECT_EQ(Clamp(2.0f, 0.0f, 3.0f), 2.0f);
    EXPECT_EQ(Clamp(7, 1, 4), 4);
    EXPECT_EQ(Clamp(-7, 1, 4), 1);
    EXPECT_EQ(Clamp01(1.5f), 1.0f);
    EXPECT_EQ(Clamp01(-0.5f), 0.0f);
    EXPECT_EQ(MoveTowards(0.0f, 10.0f, 3.0f), 3.0f);
    EXPECT_EQ(MoveTowards(0.0f, -10.0f, 3.0f), -3.0f);
    // A step of 3 would reach 12; it stops at the target instead of passing it.
    EXPECT_EQ(MoveTowards(9.0f, 10.0f, 3.0f), 10.0f);
    EXPECT_EQ(Lerp(2.0f, 4.0f, 0.5f), 3.0f);
    EXPECT_EQ(Lerp(2.0f, 4.0f, 3.0f), 4.0f);
    EXPECT_EQ(Lerp(2.0f, 4.0f, -3.0f), 2.0f);
    EXPECT_EQ(InverseLerp(2.0f, 4.0f, 3.0f), 0.5f);
    EXPECT_EQ(InverseLerp(2.0f, 4.0f, 9.0f), 1.0f);
    // A reversed range works too: (3.5 - 4) / (2 - 4) = 0.25.
    EXPECT_EQ(InverseLerp(4.0f, 2.0f, 3.5f), 0.25f);
    // An empty range gives 0 instead of a division by zero.
    EXPECT_EQ(InverseLerp(2.0f, 2.0f, 3.0f), 0.0f);
}

TEST(MathUtil, TruncToIntTruncatesTowardZeroAndSaturates) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    constexpr double kInf = std::numeric_limits<double>::infinity();
    struct Case {
        double value;
        int32_t expected;
    };
    const std::vector<Case> cases = {
        {1.9, 1},
        {-1.9, -1},
        {0.0, 0},
        {-0.0, 0},
        {0.999, 0},
        {-0.999, 0},
        {std::numeric_limits<double>::quiet_NaN(), 0},
        {3e9, kMax},
        {-3e9, kMin},
        {kInf, kMax},
        {-kInf, kMin},
        {2147483647.0, kMax},
        {2147483647.9, kMax},
        {2147483648.0, kMax},
        {-2147483648.0, kMin},
        {-2147483648.9, kMin},
        {-2147483649.0, kMin},
        {2147483520.0, 2147483520},  // the largest float below 2^31
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TruncToInt(c.value), c.expected) << "double " << c.value;
        const float f = static_cast<float>(c.value);
        // The float overload is tried only when the cast keeps the value. 2147483647.0, for
        // example, becomes 2147483648 as a float and is skipped. NaN needs its own check because
        // it never compares equal, even to itself.
        if (std::isnan(c.value) || static_cast<double>(f) == c.value) {
            EXPECT_EQ(TruncToInt(f), c.expected) << "float " << c.value;
        }
    }
    EXPECT_EQ(TruncToInt(2147483648.0f), kMax);
    EXPECT_EQ(TruncToInt(1e30f), kMax);
    EXPECT_EQ(TruncToInt(-1e30f), kMin);
}

TEST(MathUtil, SaturatingArithmeticStopsAtTheBounds) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    struct Case {
        int32_t a;
        int32_t b;
        int32_t sum;
        int32_t product;
    };
    // Includes products that plain 32-bit arithmetic gets wrong: kMin * -1 is 2147483648, one
    // above kMax, and 65536 * 65536 is 2^32, whose low 32 bits are 0. The sum of kMax and kMin is
    // -1 and needs no clamping.
    const std::vector<Case> cases = {
        {2, 3, 5, 6},
        {-2, 3, 1, -6},
        {kMax, 1, kMax, kMax},
        {kMin, -1, kMin, kMax},
        {kMax, kMax, kMax, kMax},
        {kMin, kMin, kMin, kMax},
        {kMax, kMin, -1, kMin},
        {65536, 65536, 131072, kMax},
        {-65536, 65536, 0, kMin},
        {kMax - 5, 5, kMax, kMax},
        {kMin, 1, kMin + 1, kMin},
        {0, kMin, kMin, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SaturatingAdd(c.a, c.b), c.sum) << c.a << " + " << c.b;
        EXPECT_EQ(SaturatingMul(c.a, c.b), c.product) << c.a << " * " << c.b;
    }
}

}  // namespace
}  // namespace engine::math
