/*
 * Poses wheels and leans the body from what the VehicleController above them reports. Both
 * behaviours find the controller once in start, then in each late update read its speed and set
 * only their own object's local angles.
 */
#include "platform/vehicle/WheelPose.h"

#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>

#include "platform/runtime/Engine.h"
#include "platform/scene/SceneObject.h"
#include "platform/vehicle/VehicleController.h"

namespace furrow {

void WheelPose::bind(Binder<WheelPose>& b) {
    b.field("radius", &WheelPose::radius).field("steers", &WheelPose::steers).field("rollDegrees", &WheelPose::rollDegrees);
}

void WheelPose::start() { vehicle_ = object().getComponentInParent<VehicleController>(); }

void WheelPose::lateUpdate() {
    VehicleController* v = vehicle_.get();
    if (!v) return;
    const float dt = Engine::get().clock().deltaTime;
    // fmod keeps the sign of its first argument, so 360 is added first to keep reversing wheels in
    // range: roll 10 with a step of -30 gives 340.
    if (radius > 0.0f && std::isfinite(v->speed()))
        rollDegrees = std::fmod(rollDegrees + glm::degrees(v->speed() * dt / radius) + 360.0f, 360.0f);
    // Uses the controller's 80 degree clamp but not its grip limit, so the wheel shows the lock
    // asked for.
    const float steer = steers ? std::clamp(v->steeringAngle, -80.0f, 80.0f) * v->steering() : 0.0f;
    // Pitch about the axle after the yaw of the steering, so a steered wheel still rolls
    // about its own axle.
    object().setLocalEulerAngles({rollDegrees, steer, 0.0f});
}

void BodyLean::bind(Binder<BodyLean>& b) {
    b.field("pitchPerAcceleration", &BodyLean::pitchPerAcceleration)
        .field("rollPerLateral", &BodyLean::rollPerLateral)
        .field("maxDegrees", &BodyLean::maxDegrees)
        .field("damping", &BodyLean::damping);
}

void BodyLean::start() { vehicle_ = object().getComponentInParent<VehicleController>(); }

void BodyLean::lateUpdate() {
    VehicleController* v = vehicle_.get();
    const float dt = Engine::get().clock().deltaTime;
    if (!v || !(dt > 0.0f)) return;
    const float yaw = v->object().eulerAngles().y;
    // The first frame takes current readings as its baseline, so it sees no false acceleration or
    // turn.
    if (!primed_) {
        lastSpeed_ = v->speed();
        lastYaw_ = yaw;
        primed_ = true;
    }
    const float acceleration = (v->speed() - lastSpeed_) / dt;
    float turned = yaw - lastYaw_;
    // Takes the shorter way round: yaw from 359 to 1 gives -358, which becomes +2.
    turned -= 360.0f * std::round(turned / 360.0f);
    const float lateral = v->speed() * glm::radians(turned) / dt;   // speed x yaw rate
    lastSpeed_ = v->speed();
    lastYaw_ = yaw;
    const float limit = std::max(0.0f, maxDegrees);
    const float wantPitch = std::clamp(-acceleration * pitchPerAcceleration, -limit, limit);
    const float wantRoll = std::clamp(-lateral * rollPerLateral, -limit, limit);
    // Zero or negative damping gives k = 0, which freezes the lean; in FollowCamera it means
    // following rigidly.
    const float k = 1.0f - std::exp(-std::max(0.0f, damping) * dt);
    pitch_ += (wantPitch - pitch_) * k;
    roll_ += (wantRoll - roll_) * k;
    if (std::isfinite(pitch_) && std::isfinite(roll_)) object().setLocalEulerAngles({pitch_, 0.0f, roll_});
}

}  // namespace furrow
