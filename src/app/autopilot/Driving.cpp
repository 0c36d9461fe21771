#include "app/autopilot/Driving.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace furrow::app {

namespace {

constexpr float kPi = 3.14159265358979f;

glm::vec2 safeNormal(glm::vec2 v, glm::vec2 fallback) {
    float l = glm::length(v);
    return l > 1e-5f ? v / l : fallback;
}

glm::vec2 rightOf(glm::vec2 forward) { return {forward.y, -forward.x}; }

glm::vec2 rotated(glm::vec2 v, float radians) {
    // + turns toward the right, as the heading error does.
    float c = std::cos(radians), s = std::sin(radians);
    glm::vec2 r = rightOf(v);
    return v * c + r * s;
}

}  // namespace

float VehicleShape::turnRadius() const {
    float t = std::tan(glm::radians(std::clamp(steeringAngle, 5.0f, 80.0f)));
    return wheelBase / t;
}

float headingError(const Pose& pose, glm::vec2 to) {
    glm::vec2 d = to - pose.position;
    if (glm::length(d) < 1e-4f) return 0.0f;
    glm::vec2 f = safeNormal(pose.forward, {0.0f, 1.0f});
    return std::atan2(glm::dot(d, rightOf(f)), glm::dot(d, f));
}

void Steering::reset() {
    stuckFor_ = 0.0f;
    reverseLeft_ = 0.0f;
    detourLeft_ = 0.0f;
    side_ = 0.0f;
    stuckCount_ = 0;
}

Sticks Steering::drive(const Pose& pose, glm::vec2 aim, float wantSpeed, float dt) {
    wantSpeed = std::min(wantSpeed, topShare * shape.maxSpeed);
    const float lock = glm::radians(std::clamp(shape.steeringAngle, 5.0f, 80.0f));
    const float radius = shape.turnRadius();
    glm::vec2 f = safeNormal(pose.forward, {0.0f, 1.0f});

    if (detourLeft_ > 0.0f) {
        detourLeft_ -= dt;
        if (glm::length(detour_ - pose.position) < 1.5f) detourLeft_ = 0.0f;
    }
    // Backing out: a fixed spell of reverse with the wheels turned, so the nose swings
    // toward the freer side.
    if (reverseLeft_ > 0.0f) {
        reverseLeft_ -= dt;
        return {-1.0f, reverseSteer_};
    }

    // Obstacles: something solid ahead, short of the aim, is passed by a detour to the
    // freer side, taken for a while or until reached.
    if (probe && wantSpeed > 0.0f && detourLeft_ <= 0.0f) {
        float dist = glm::length(aim - pose.position);
        float look = std::clamp(std::fabs(pose.speed) * 0.8f + radius, radius, 14.0f);
        float ahead = probe(pose.position, f, look);
        if (ahead < look && ahead < dist - 1.0f) {
            float left = probe(pose.position, rotated(f, -0.8f), look * 1.5f);
            float right = probe(pose.position, rotated(f, 0.8f), look * 1.5f);
            side_ = right >= left ? 1.0f : -1.0f;
            detour_ = pose.position + rotated(f, side_ * 1.1f) * (radius * 1.6f);
            detourLeft_ = 2.5f;
        }
    }
    if (detourLeft_ > 0.0f && wantSpeed > 0.0f) {
        aim = detour_;
        wantSpeed = std::min(wantSpeed, 4.0f);
    }

    float err = headingError(pose, aim);
    float dist = glm::length(aim - pose.position);

    // A point close behind, or inside the circle the car turns on, cannot be reached
    // going forward: back round until it can.
    glm::vec2 centre = pose.position + rightOf(f) * radius * (err >= 0.0f ? 1.0f : -1.0f);
    bool insideTurn = dist > 0.6f && glm::length(aim - centre) < radius * 0.9f;
    bool behindClose = std::fabs(err) > 1.9f && dist < 1.6f * radius;
    if ((behindClose || insideTurn) && wantSpeed > 0.0f) {
        reverseLeft_ = 0.6f;
        reverseSteer_ = err > 0 ? -1.0f : 1.0f;
        return {-1.0f, reverseSteer_};
    }

    Sticks out;
    out.steering = std::clamp(err / lock * 1.6f, -1.0f, 1.0f);

    // Slow down for sharp turns.
    float turnShare = std::clamp(1.0f - std::fabs(err) / kPi, 0.0f, 1.0f);
    float want = wantSpeed * std::max(0.3f, turnShare * turnShare);
    out.throttle = std::clamp((want - pose.speed) * 0.8f, -1.0f, 1.0f);
    if (want > 0.2f && pose.speed < want) out.throttle = std::max(out.throttle, 0.3f);

    // Pushing without moving: back out, then take a detour to one side (the other side
    // after every second try at the same obstacle).
    if (out.throttle > 0.25f && std::fabs(pose.speed) < 0.3f) {
        stuckFor_ += dt;
    } else {
        stuckFor_ = 0.0f;
    }
    if (stuckFor_ > 0.6f) {
        stuckFor_ = 0.0f;
        if (side_ == 0.0f) side_ = out.steering >= 0 ? 1.0f : -1.0f;
        if (++stuckCount_ % 2 == 0) side_ = -side_;
        reverseLeft_ = 1.4f;
        reverseSteer_ = -side_;
        detour_ = pose.position + rotated(f, side_ * 1.2f) * (radius * 2.0f);
        detourLeft_ = reverseLeft_ + 3.0f;
        return {-1.0f, reverseSteer_};
    }
    return out;
}

Sticks Steering::toward(const Pose& pose, glm::vec2 target, float cruise, bool arrive, float dt) {
    float dist = glm::length(target - pose.position);
    float want = cruise;
    if (arrive) {
        // Comfortable braking (a third of the brake) brings it to rest at the point.
        want = std::min(cruise, std::sqrt(2.0f * 3.0f * std::max(0.0f, dist - 0.3f)));
        if (dist < 0.5f) want = 0.0f;
    }
    return drive(pose, target, want, dt);
}

Sticks Steering::along(const Pose& pose, glm::vec2 a, glm::vec2 b, float cruise, float dt) {
    glm::vec2 dir = safeNormal(b - a, {0.0f, 1.0f});
    float t = glm::dot(pose.position - a, dir);
    float look = std::max(3.0f, shape.turnRadius() * 0.8f);
    glm::vec2 aim = a + dir * (std::max(t, 0.0f) + look);
    return drive(pose, aim, cruise, dt);
}

SweepPlan planSweep(const std::vector<glm::vec2>& tiles, float tile, float width, float trail, float turnRadius,
                    glm::vec2 start) {
    SweepPlan plan;
    if (tiles.empty()) return plan;
    glm::vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    for (auto& t : tiles) {
        lo = glm::min(lo, t);
        hi = glm::max(hi, t);
    }
    lo -= glm::vec2(tile * 0.5f);
    hi += glm::vec2(tile * 0.5f);
    glm::vec2 size = hi - lo;
    // Passes run along the longer side.
    bool alongZ = size.y >= size.x;
    glm::vec2 dir = alongZ ? glm::vec2(0, 1) : glm::vec2(1, 0);
    glm::vec2 across = alongZ ? glm::vec2(1, 0) : glm::vec2(0, 1);
    float span = alongZ ? size.x : size.y;
    float lengthLo = alongZ ? lo.y : lo.x, lengthHi = alongZ ? hi.y : hi.x;
    float acrossLo = alongZ ? lo.x : lo.y;
    float step = std::max(0.5f, width * 0.9f);
    int lanes = std::max(1, static_cast<int>(std::ceil(span / step - 0.01f)));
    float used = lanes * step;
    float first = acrossLo + (span - used) * 0.5f + step * 0.5f;

    float leadIn = std::max(2.0f, std::max(0.0f, -trail) + 1.5f);
    float leadOut = std::max(0.0f, trail) + tile;
    std::vector<bool> taken(lanes, false);
    glm::vec2 at = start;
    float atAcross = glm::dot(start, across);
    bool haveHeading = false;
    for (int n = 0; n < lanes; ++n) {
        // Next lane: the one nearest a turn's width away from the last (a loop turn
        // to a lane closer than that costs more than a short drive to one farther).
        int best = -1;
        float bestCost = std::numeric_limits<float>::max();
        for (int i = 0; i < lanes; ++i) {
            if (taken[i]) continue;
            float off = std::fabs(first + i * step - atAcross);
            float cost = haveHeading ? std::fabs(off - 2.0f * turnRadius) + (off < 2.0f * turnRadius ? turnRadius : 0.0f)
                                     : off;
            if (cost < bestCost) {
                bestCost = cost;
                best = i;
            }
        }
        taken[best] = true;
        float c = first + best * step;
        glm::vec2 p0 = across * c + dir * (lengthLo - leadIn);
        glm::vec2 p1 = across * c + dir * (lengthHi + leadOut);
        // Enter from the end nearer to where the last pass finished.
        if (glm::length(at - p1) < glm::length(at - p0)) {
            p0 = across * c + dir * (lengthHi + leadIn);
            p1 = across * c + dir * (lengthLo - leadOut);
        }
        plan.passes.push_back({p0, p1});
        at = p1;
        atAcross = c;
        haveHeading = true;
    }
    return plan;
}

}  // namespace furrow::app
