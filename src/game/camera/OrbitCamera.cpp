/*
 * Turns drag and scroll input into a smoothed orbit position round TargetLookAt. start measures
 * the distance set up in the scene and keeps it for Reset. Each lateUpdate then changes the angles
 * and desired distance, smooths the distance, derives desiredPosition from it, smooths position
 * towards that and aims the object. The smoothing velocities and position are fields because they
 * carry over from frame to frame.
 */
#include "game/camera/OrbitCamera.h"

#include <cmath>

#include "game/camera/CameraMath.h"
#include "platform/log/Log.h"

namespace game {

void OrbitCamera::bind(furrow::Binder<OrbitCamera>& b) {
    b.field("TargetLookAt", &OrbitCamera::TargetLookAt)
     .field("Distance", &OrbitCamera::Distance)
     .field("DistanceMin", &OrbitCamera::DistanceMin)
     .field("DistanceMax", &OrbitCamera::DistanceMax)
     .field("startingDistance", &OrbitCamera::startingDistance)
     .field("desiredDistance", &OrbitCamera::desiredDistance)
     .field("mouseX", &OrbitCamera::mouseX)
     .field("mouseY", &OrbitCamera::mouseY)
     .field("X_MouseSensitivity", &OrbitCamera::X_MouseSensitivity)
     .field("Y_MouseSensitivity", &OrbitCamera::Y_MouseSensitivity)
     .field("MouseWheelSensitivity", &OrbitCamera::MouseWheelSensitivity)
     .field("Y_MinLimit", &OrbitCamera::Y_MinLimit)
     .field("Y_MaxLimit", &OrbitCamera::Y_MaxLimit)
     .field("DistanceSmooth", &OrbitCamera::DistanceSmooth)
     .field("velocityDistance", &OrbitCamera::velocityDistance)
     .field("desiredPosition", &OrbitCamera::desiredPosition)
     .field("X_Smooth", &OrbitCamera::X_Smooth)
     .field("Y_Smooth", &OrbitCamera::Y_Smooth)
     .field("velX", &OrbitCamera::velX)
     .field("velY", &OrbitCamera::velY)
     .field("velZ", &OrbitCamera::velZ)
     .field("position", &OrbitCamera::position)
     .method("Reset", &OrbitCamera::Reset);
}

float OrbitCamera::ClampAngle(float angle, float min, float max) {
    // Whole turns at once: the same result as stepping by 360, in constant time.
    if (angle < -360.0f || angle > 360.0f) {
        // fmod keeps the sign, so 725 gives 5 and -400 gives -40. An exact multiple gives 0, where
        // stepping would stop at the edge, so 720 must become 360.
        const float r = std::fmod(angle, 360.0f);
        angle = r != 0.0f ? r : (angle > 0.0f ? 360.0f : -360.0f);
    }
    return camera::clampRange(angle, min, max);
}

void OrbitCamera::start() {
    furrow::SceneObject* t = TargetLookAt.get();
    if (!t) {
        furrow::log::warn("OrbitCamera on ", object().path(), ": TargetLookAt is not set; the camera stays put");
        return;
    }
    Distance = glm::distance(t->position(), object().position());
    // Without this, an object placed 20 away under a maximum of 15 would be drawn in to 15 at the
    // first scroll.
    if (Distance > DistanceMax) DistanceMax = Distance;
    mouseX = 0.0f;
    mouseY = 0.0f;
    startingDistance = Distance;
    desiredDistance = Distance;
}

// Angles and distance change at once, but position is left alone, so the object glides back. The
// pitch of 0 is brought within the limits by the next lateUpdate, to 15 with the defaults.
void OrbitCamera::Reset() {
    mouseX = 0.0f;
    mouseY = 0.0f;
    Distance = startingDistance;
    desiredDistance = startingDistance;
}

void OrbitCamera::lateUpdate() {
    furrow::SceneObject* t = TargetLookAt.get();
    if (!t) return;
    const auto& input = furrow::engine().input();
    const float dt = furrow::engine().clock().deltaTime;

    if (input.pointerHeld() || input.touchCount() > 0) {
        mouseX += input.axis("Mouse X") * X_MouseSensitivity;
        mouseY -= input.axis("Mouse Y") * Y_MouseSensitivity;
    }
    mouseY = ClampAngle(mouseY, Y_MinLimit, Y_MaxLimit);
    const float scroll = input.axis("Mouse ScrollWheel");
    // Values within 0.01 of zero count as no scroll. The step starts from the smoothed Distance,
    // not the earlier goal: at 10, a scroll of 0.1 with sensitivity 5 asks for 9.5.
    if (scroll < -0.01f || scroll > 0.01f)
        desiredDistance = camera::clampRange(Distance - scroll * MouseWheelSensitivity, DistanceMin, DistanceMax);

    Distance = camera::smoothDamp(Distance, desiredDistance, velocityDistance, DistanceSmooth, dt);
    desiredPosition = t->position() + camera::fromEuler(mouseY, mouseX) * glm::vec3(0.0f, 0.0f, -Distance);

    // x and z share one smoothing time, so the lag is the same in every horizontal direction,
    // while height has its own.
    position.x = camera::smoothDamp(position.x, desiredPosition.x, velX, X_Smooth, dt);
    position.y = camera::smoothDamp(position.y, desiredPosition.y, velY, Y_Smooth, dt);
    position.z = camera::smoothDamp(position.z, desiredPosition.z, velZ, X_Smooth, dt);
    object().setPosition(position);
    // Aimed after the move and from the smoothed position, so the target stays centred while the
    // object still lags behind its orbit point.
    object().lookAt(t->position());
}

}  // namespace game
