#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <cstring>

// Math helpers on GLM with the one convention of the engine: y up, x right, z forward
// (left-handed). Euler angles are in degrees, (x = pitch, y = yaw, z = roll), applied roll first,
// then pitch, then yaw: q = qYaw * qPitch * qRoll. A positive yaw turns forward towards +x, a
// positive pitch turns forward down towards -y.
namespace engine::math {

glm::quat EulerToQuat(const glm::vec3& degrees);
// Angles in [0, 360) such that EulerToQuat gives the same rotation back. Looking straight up or
// down the roll is folded into the yaw and returned as 0.
glm::vec3 QuatToEuler(const glm::quat& rotation);

// Interpolate rotations along the shorter way; t is clamped to [0, 1].
glm::quat Nlerp(const glm::quat& a, const glm::quat& b, float t);
glm::quat Slerp(const glm::quat& a, const glm::quat& b, float t);

// The rotation whose +z axis is forward and whose +y axis lies as close to up as possible.
// Identity for a zero forward; a forward along up picks a sensible up of its own.
glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up = glm::vec3(0, 1, 0));
// LookRotation(forward) for a forward of unit length and the world's up, as a yaw then a pitch
// from half angles: the same rotation (and sign) to the last bits, at a fraction of the cost.
glm::quat LookRotationUnit(const glm::vec3& forward);

// The +x axis a unit rotation turns to, without forming the whole rotation.
inline glm::vec3 RightAxis(const glm::quat& q) {
    return {1 - 2 * (q.y * q.y + q.z * q.z), 2 * (q.x * q.y + q.w * q.z),
            2 * (q.x * q.z - q.w * q.y)};
}

// std::atan2 to within about one unit in the last place, from a polynomial: several times
// cheaper than the library's. Infinite and NaN arguments go to the library.
float Atan2(float y, float x);

// atan(t) for t in [0, 1]: Atan2's polynomial, inline for loops that work out many at once.
inline float AtanUnit(float t) {
    const float s = t * t;
    // atan(t) / t on [0, 1] as a polynomial in t^2 (least squares on Chebyshev nodes).
    float p = 0.0029327620286494493f;
    p = p * s - 0.016413189470767975f;
    p = p * s + 0.04327824339270592f;
    p = p * s - 0.07556900382041931f;
    p = p * s + 0.10667487233877182f;
    p = p * s - 0.14211106300354004f;
    p = p * s + 0.19993694126605988f;
    p = p * s - 0.3333313763141632f;
    p = p * s + 1.0f;
    return p * t;
}

// take ? a : b with both already formed, as bit operations: a select the compiler keeps in a
// straight loop (a conditional choice lets it move the work or load of one side under a branch).
inline float Pick(bool take, float a, float b) {
    std::uint32_t ia, ib;
    std::memcpy(&ia, &a, sizeof ia);
    std::memcpy(&ib, &b, sizeof ib);
    const std::uint32_t mask = 0u - static_cast<std::uint32_t>(take);
    const std::uint32_t picked = (ia & mask) | (ib & ~mask);
    float out;
    std::memcpy(&out, &picked, sizeof out);
    return out;
}

// Unsigned angle between two directions in degrees, in [0, 180]; 0 when the product of their
// lengths is below 1e-15 (a direction too short to have one).
float Angle(const glm::vec3& a, const glm::vec3& b);

// Below min gives min, above max gives max (tested in that order). Inline: the AI driver clamps
// several times a step for every vehicle.
template <class T>
inline T Clamp(T value, T min, T max) {
    if (value < min) {
        return min;
    }
    if (value > max) {
        return max;
    }
    return value;
}
inline float Clamp01(float value) {
    return Clamp(value, 0.0f, 1.0f);
}
// Steps current towards target by at most maxDelta, never past it.
float MoveTowards(float current, float target, float maxDelta);
// t is clamped to [0, 1].
float Lerp(float a, float b, float t);
// Where value lies between a and b, clamped to [0, 1]; 0 when a == b.
float InverseLerp(float a, float b, float value);

// Truncation toward zero that saturates at the int32 bounds and maps NaN to 0: a plain cast of an
// out-of-range float is undefined behaviour.
int32_t TruncToInt(float value);
int32_t TruncToInt(double value);

// Integer arithmetic for scores and currency that stops at the int32 bounds instead of wrapping.
int32_t SaturatingAdd(int32_t a, int32_t b);
int32_t SaturatingMul(int32_t a, int32_t b);

}  // namespace engine::math
