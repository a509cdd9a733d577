#include "engine/core/MathUtil.h"

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>
#include <glm/trigonometric.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::math {

namespace {

constexpr glm::vec3 kRight(1, 0, 0);
constexpr glm::vec3 kUp(0, 1, 0);
constexpr glm::vec3 kForward(0, 0, 1);

// Wraps degrees into [0, 360); rounding can land on 360 itself, which reads as 0.
float WrapDegrees(float degrees) {
    float wrapped = std::fmod(degrees, 360.0f);
    if (wrapped < 0) {
        wrapped += 360.0f;
    }
    return wrapped >= 360.0f ? 0.0f : wrapped;
}

int32_t Saturate(int64_t value) {
    if (value > std::numeric_limits<int32_t>::max()) {
        return std::numeric_limits<int32_t>::max();
    }
    if (value < std::numeric_limits<int32_t>::min()) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(value);
}

}  // namespace

glm::quat EulerToQuat(const glm::vec3& degrees) {
    const glm::quat pitch = glm::angleAxis(glm::radians(degrees.x), kRight);
    const glm::quat yaw = glm::angleAxis(glm::radians(degrees.y), kUp);
    const glm::quat roll = glm::angleAxis(glm::radians(degrees.z), kForward);
    return yaw * pitch * roll;
}

glm::vec3 QuatToEuler(const glm::quat& rotation) {
    // The columns of R = Ry(yaw) Rx(pitch) Rz(roll) are the rotated axes:
    // forward = (sin yaw cos pitch, -sin pitch, cos yaw cos pitch),
    // right.y = cos pitch sin roll, up.y = cos pitch cos roll.
    const glm::quat q = glm::normalize(rotation);
    const glm::vec3 forward = q * kForward;
    const glm::vec3 right = q * kRight;
    const glm::vec3 up = q * kUp;
    const float pitch = std::asin(glm::clamp(-forward.y, -1.0f, 1.0f));
    float yaw = 0;
    float roll = 0;
    if (std::abs(forward.y) < 0.99999f) {
        yaw = std::atan2(forward.x, forward.z);
        roll = std::atan2(right.y, up.y);
    } else {
        // Gimbal lock: only yaw - roll (or yaw + roll) is defined; it all goes into the yaw.
        yaw = std::atan2(-right.z, right.x);
    }
    return {WrapDegrees(glm::degrees(pitch)), WrapDegrees(glm::degrees(yaw)),
            WrapDegrees(glm::degrees(roll))};
}

glm::quat Nlerp(const glm::quat& a, const glm::quat& b, float t) {
    t = Clamp01(t);
    const glm::quat target = glm::dot(a, b) < 0 ? -b : b;
    return glm::normalize(a * (1.0f - t) + target * t);
}

glm::quat Slerp(const glm::quat& a, const glm::quat& b, float t) {
    t = Clamp01(t);
    float cosTheta = glm::dot(a, b);
    glm::quat target = b;
    if (cosTheta < 0) {
        target = -b;
        cosTheta = -cosTheta;
    }
    if (cosTheta > 0.9995f) {
        // Nearly the same rotation: sin(theta) is too small to divide by.
        return glm::normalize(a * (1.0f - t) + target * t);
    }
    const float theta = std::acos(cosTheta);
    const float sinTheta = std::sin(theta);
    return glm::normalize(a * (std::sin((1.0f - t) * theta) / sinTheta) +
                          target * (std::sin(t * theta) / sinTheta));
}

glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up) {
    const float length = glm::length(forward);
    if (!(length > 1e-6f)) {
        return glm::quat(1, 0, 0, 0);
    }
    const glm::vec3 f = forward / length;
    glm::vec3 right = glm::cross(up, f);
    if (glm::length(right) < 1e-6f) {
        // Looking along up: keep +x as right, as a pitch of -90 or +90 degrees would.
        const glm::vec3 fallbackUp =
            std::abs(f.y) < 0.999f ? kUp : glm::vec3(0, 0, f.y > 0 ? -1 : 1);
        right = glm::cross(fallbackUp, f);
    }
    right = glm::normalize(right);
    const glm::vec3 trueUp = glm::cross(f, right);
    return glm::normalize(glm::quat_cast(glm::mat3(right, trueUp, f)));
}

glm::quat LookRotationUnit(const glm::vec3& forward) {
    // forward = (cos p sin y, -sin p, cos p cos y) for the yaw y and the pitch p.
    const float level = forward.x * forward.x + forward.z * forward.z;  // cos^2 p
    if (!(level > 1e-6f) || !(level <= 1.0001f)) {
        return LookRotation(forward);  // near vertical, or not of unit length
    }
    const float cosPitch = std::sqrt(level);
    const float inverse = 1 / cosPitch;
    const float cosYaw = forward.z * inverse;
    const float sinYaw = forward.x * inverse;
    // Half angles, each from the better conditioned of its two formulas.
    float cy, sy;
    if (cosYaw >= 0) {
        cy = std::sqrt(0.5f * (1 + cosYaw));
        sy = sinYaw / (2 * cy);
    } else {
        sy = std::sqrt(0.5f * (1 - cosYaw));
        sy = sinYaw < 0 ? -sy : sy;
        cy = sinYaw / (2 * sy);
    }
    // The pitch lies within +-90 degrees: its half-angle cosine is at least 0.707.
    const float cp = std::sqrt(0.5f * (1 + std::min(cosPitch, 1.0f)));
    const float sp = -forward.y / (2 * cp);
    // yaw * pitch. quat_cast makes the largest component positive; w (cy cp) or y (sy cp) is the
    // largest here, since cp >= |sp|.
    if (std::abs(sy) > std::abs(cy) ? sy < 0 : cy < 0) {
        cy = -cy;
        sy = -sy;
    }
    return glm::quat(cy * cp, cy * sp, sy * cp, -sy * sp);
}

float Atan2(float y, float x) {
    const float ay = std::abs(y);
    const float ax = std::abs(x);
    constexpr float kLargest = std::numeric_limits<float>::max();
    if (!(ax <= kLargest) || !(ay <= kLargest) || (ax == 0 && ay == 0)) {
        return std::atan2(y, x);  // zeros (signed results), infinities, NaN
    }
    float a = AtanUnit(std::min(ax, ay) / std::max(ax, ay));
    if (ay > ax) {
        a = 1.57079632679489662f - a;
    }
    if (x < 0) {
        a = 3.14159265358979324f - a;
    }
    return std::signbit(y) ? -a : a;
}

float Angle(const glm::vec3& a, const glm::vec3& b) {
    const double lengths =
        std::sqrt(static_cast<double>(glm::dot(a, a)) * static_cast<double>(glm::dot(b, b)));
    if (lengths < 1e-15) {
        return 0;
    }
    const double cosine = glm::clamp(static_cast<double>(glm::dot(a, b)) / lengths, -1.0, 1.0);
    return static_cast<float>(glm::degrees(std::acos(cosine)));
}

float MoveTowards(float current, float target, float maxDelta) {
    if (std::abs(target - current) <= maxDelta) {
        return target;
    }
    return current + (target > current ? maxDelta : -maxDelta);
}

float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}

float InverseLerp(float a, float b, float value) {
    if (a == b) {
        return 0;
    }
    return Clamp01((value - a) / (b - a));
}

int32_t TruncToInt(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    // Bounds as doubles are exact; anything strictly between them truncates into range.
    if (value >= 2147483648.0) {
        return std::numeric_limits<int32_t>::max();
    }
    if (value <= -2147483649.0) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(value);
}

int32_t TruncToInt(float value) {
    return TruncToInt(static_cast<double>(value));
}

int32_t SaturatingAdd(int32_t a, int32_t b) {
    return Saturate(static_cast<int64_t>(a) + static_cast<int64_t>(b));
}

int32_t SaturatingMul(int32_t a, int32_t b) {
    return Saturate(static_cast<int64_t>(a) * static_cast<int64_t>(b));
}

}  // namespace engine::math
