/*
 * Drives a Body by rewriting its velocity each fixed step. A step recovers the speed along the
 * flattened heading, picks one input source, changes the speed, turns the object, and then sets
 * the velocity along the new heading. Input from code is stored between steps and outranks the
 * player's axes until it is cleared. Settings are read through finiteOr, so a NaN or infinite one
 * counts as 0 instead of spreading into the velocity.
 */
#include "platform/vehicle/VehicleController.h"

#include <algorithm>
#include <cmath>

#include "platform/log/Log.h"
#include "platform/runtime/Engine.h"

namespace furrow {
namespace {
float finiteOr(float v, float fallback) { return std::isfinite(v) ? v : fallback; }
// Stops at the target instead of overshooting: from 0.1 toward 0 with a step of 0.2 it returns 0.
// The step must not be negative.
float toward(float v, float target, float step) {
    return v > target ? std::max(target, v - step) : std::min(target, v + step);
}
}  // namespace

void VehicleController::bind(Binder<VehicleController>& b) {
    b.field("acceptsInput", &VehicleController::acceptsInput)
        .field("maxSpeed", &VehicleController::maxSpeed)
        .field("maxReverseSpeed", &VehicleController::maxReverseSpeed)
        .field("acceleration", &VehicleController::acceleration)
        .field("brake", &VehicleController::brake)
        .field("coastDeceleration", &VehicleController::coastDeceleration)
        .field("steeringAngle", &VehicleController::steeringAngle)
        .field("wheelBase", &VehicleController::wheelBase)
        .field("maxLateralAcceleration", &VehicleController::maxLateralAcceleration)
        .method("SetThrottle", &VehicleController::SetThrottle)
        .method("SetSteering", &VehicleController::SetSteering)
        .method("ReleaseDriveInput", &VehicleController::ReleaseDriveInput);
}

// Takes control even when both values are 0, in which case the vehicle coasts and the player's
// axes stay unread. finiteOr comes before the clamp because std::clamp would let NaN through.
void VehicleController::setDriveInput(float throttle, float steering) {
    codeDrive_ = true;
    codeThrottle_ = std::clamp(finiteOr(throttle, 0.0f), -1.0f, 1.0f);
    codeSteering_ = std::clamp(finiteOr(steering, 0.0f), -1.0f, 1.0f);
}

void VehicleController::clearDriveInput() {
    codeDrive_ = false;
    codeThrottle_ = codeSteering_ = 0.0f;
}

// Keeps the steering code has already set; when this call is what takes over from the player,
// steering starts at 0.
void VehicleController::SetThrottle(float throttle) { setDriveInput(throttle, codeDrive_ ? codeSteering_ : 0.0f); }
void VehicleController::SetSteering(float steering) { setDriveInput(codeDrive_ ? codeThrottle_ : 0.0f, steering); }

void VehicleController::awake() {
    body_ = object().getComponent<Body>();
    if (!body_) {
        // A vehicle without a body still drives; it gets a simulated one.
        body_ = object().addComponent<Body>();
    }
}

void VehicleController::fixedUpdate() {
    Body* body = body_.get();
    if (!body) {
        if (!warned_) log::warn("VehicleController on ", object().path(), " has lost its Body; it stands still");
        warned_ = true;
        return;
    }
    if (body->isKinematic) {
        // Clears the stored speed so that readers such as WheelPose see a stopped vehicle.
        speed_ = 0.0f;
        return;
    }
    const float dt = Engine::get().clock().fixedDeltaTime;
    if (!(dt > 0)) return;
    SceneObject& o = object();

    glm::vec3 forward = o.forward();
    forward.y = 0.0f;
    float flat = glm::length(forward);
    // A heading that points straight up or down has no flat direction, so +Z stands in for it.
    forward = flat > 1e-4f ? forward / flat : glm::vec3(0, 0, 1);
    // What the world left of last step's velocity: an obstacle took away the part into it.
    speed_ = finiteOr(glm::dot(body->velocity, forward), 0.0f);

    float throttle = 0.0f, steering = 0.0f;
    bool held = false;   // refusing input brakes
    if (codeDrive_) {
        throttle = codeThrottle_;
        steering = codeSteering_;
    } else if (acceptsInput) {
        VirtualInput& in = Engine::get().input();
        throttle = std::clamp(finiteOr(in.axis("Vertical"), 0.0f), -1.0f, 1.0f);
        steering = std::clamp(finiteOr(in.axis("Horizontal"), 0.0f), -1.0f, 1.0f);
    } else {
        held = true;
    }

    steering_ = steering;
    throttle_ = throttle;
    const float accel = std::max(0.0f, finiteOr(acceleration, 0.0f));
    const float brakeRate = std::max(0.0f, finiteOr(brake, 0.0f));
    if (held) {
        speed_ = toward(speed_, 0.0f, brakeRate * dt);
    } else if (throttle > 0.0f) {
        // Throttle against the motion brakes first and stops at 0; acceleration begins on the next
        // step. At -0.1 m/s with brake 10, full throttle and dt 0.02, the sum would be +0.1 and
        // the result is 0.
        speed_ = speed_ < 0.0f ? std::min(0.0f, speed_ + brakeRate * throttle * dt) : speed_ + accel * throttle * dt;
    } else if (throttle < 0.0f) {
        speed_ = speed_ > 0.0f ? std::max(0.0f, speed_ + brakeRate * throttle * dt) : speed_ + accel * throttle * dt;
    } else {
        speed_ = toward(speed_, 0.0f, std::max(0.0f, finiteOr(coastDeceleration, 0.0f)) * dt);
    }
    // A limit that is negative or not finite becomes 0, which blocks motion in that direction.
    speed_ = std::clamp(speed_, -std::max(0.0f, finiteOr(maxReverseSpeed, 0.0f)), std::max(0.0f, finiteOr(maxSpeed, 0.0f)));

    const float base = finiteOr(wheelBase, 0.0f);
    // The angle is kept within 80 degrees because the tangent grows without bound towards 90.
    const float lock = glm::radians(std::clamp(finiteOr(steeringAngle, 0.0f), -80.0f, 80.0f)) * steering;
    if (base > 0.0f && lock != 0.0f && speed_ != 0.0f) {
        // Sideways acceleration is speed^2 x tan(lock) / wheelBase; cap it by narrowing the lock.
        float tanLock = std::tan(lock);
        const float grip = std::max(0.0f, finiteOr(maxLateralAcceleration, 0.0f));
        if (grip > 0.0f) {
            // With grip 8, base 2.5 and speed 10 the widest tangent is 20 / 100 = 0.2, so a 30
            // degree lock (0.577) is cut to 0.2. The division is guarded by the speed_ != 0 test
            // above.
            const float widest = grip * base / (speed_ * speed_);
            tanLock = std::clamp(tanLock, -widest, widest);
        }
        // The signed speed reverses the turn when backing up. Speed 10, base 2.5, tangent 0.2 and
        // dt 0.02 give 0.016 radians, about 0.9 degrees.
        float yawDegrees = glm::degrees(speed_ / base * tanLock * dt);
        o.rotate({0.0f, yawDegrees, 0.0f}, true);
        // The heading is read again after the turn, so this step's velocity already follows the
        // new direction.
        forward = o.forward();
        forward.y = 0.0f;
        flat = glm::length(forward);
        forward = flat > 1e-4f ? forward / flat : glm::vec3(0, 0, 1);
    }

    // Stays 0 without a usable ground height, so the velocity written below has no vertical part.
    float climb = 0.0f;
    if (groundHeight) {
        glm::vec3 p = o.position();
        float y = groundHeight(p.x, p.z);
        if (std::isfinite(y)) climb = (y - p.y) / dt;   // lands on the ground in this step
    }
    body->velocity = forward * speed_ + glm::vec3(0.0f, climb, 0.0f);
}

}  // namespace furrow
