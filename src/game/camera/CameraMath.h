#pragma once
// Angle and smoothing rules shared by the camera behaviours. Angles in degrees, in the
// engine's convention: yaw about +Y (positive turns +Z toward +X), pitch about +X
// (positive tips forward down), roll about +Z.
#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/euler_angles.hpp>

namespace game::camera {

inline float clamp01(float t) { return std::clamp(t, 0.0f, 1.0f); }

// lo wins over hi when a scene sets them crossed (std::clamp would be undefined).
inline float clampRange(float v, float lo, float hi) { return v > hi ? (v < lo ? lo : hi) : (v < lo ? lo : v); }

inline float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }

// Interpolates along the shorter way round, so 350 -> 10 passes through 0.
inline float lerpAngle(float a, float b, float t) {
    float delta = std::fmod(b - a, 360.0f);
    if (delta < 0.0f) delta += 360.0f;
    if (delta > 180.0f) delta -= 360.0f;
    return a + delta * clamp01(t);
}

// Roll, then pitch, then yaw, as the scene objects apply Euler angles.
inline glm::quat fromEuler(float pitch, float yaw, float roll = 0.0f) {
    return glm::quat_cast(glm::eulerAngleYXZ(glm::radians(yaw), glm::radians(pitch), glm::radians(roll)));
}

// Yaw of a rotation, 0..360.
inline float yawOf(const glm::quat& q) {
    float y, x, z;
    glm::extractEulerAngleYXZ(glm::mat4_cast(q), y, x, z);
    float d = glm::degrees(y);
    return d < 0.0f ? d + 360.0f : d;
}

// Pitch of a rotation, -90..90: a camera tipped up reads negative, not 350, so the
// orbit's pitch limits hold it where it was.
inline float pitchOf(const glm::quat& q) {
    float y, x, z;
    glm::extractEulerAngleYXZ(glm::mat4_cast(q), y, x, z);
    return glm::degrees(x);
}

// Looks along dir with +Y up; a zero or invalid direction gives fallback.
inline glm::quat lookRotation(const glm::vec3& dir, const glm::quat& fallback) {
    const float len = glm::length(dir);
    if (!(len > 1e-6f)) return fallback;
    const glm::vec3 f = dir / len;
    const glm::vec3 up = std::abs(f.y) > 0.999f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    return glm::quatLookAtLH(f, up);
}

// Moves current toward target by at most maxStep, stopping on it.
inline glm::vec3 moveTowards(const glm::vec3& current, const glm::vec3& target, float maxStep) {
    const glm::vec3 d = target - current;
    const float len = glm::length(d);
    if (len <= maxStep || len == 0.0f) return target;
    return current + d / len * maxStep;
}

// A critically damped spring toward target; velocity is carried between calls. A
// frame of no time leaves both unchanged.
inline float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    if (!(dt > 0.0f)) return current;
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    float out = target + (change + temp) * decay;
    if ((target - current > 0.0f) == (out > target)) {   // overshot: settle on the target
        out = target;
        velocity = 0.0f;
    }
    return out;
}

}  // namespace game::camera
