/*
 * Works out the camera's pose each frame from the current mode. lateUpdate() handles the mode
 * input, hands over to the chase camera when that one should lead, and otherwise calls step(),
 * which picks the method for the mode. SmoothFollow and MouseOrbit blend from the pose the camera
 * object has now, so a move made from outside becomes their next starting point. The follow and
 * orbit fields carry over between frames and have to be re-seeded when they have gone stale.
 */
#include "game/camera/CameraController.h"

#include <cmath>

#include "game/camera/CameraMath.h"
#include "game/core/SettingsKeys.h"
#include "platform/store/SettingsStore.h"
#include "platform/vehicle/FollowCamera.h"

namespace game {

using camera::lerp;

void CameraController::CameraOrbitSettings::bind(furrow::Binder<CameraOrbitSettings>& b) {
    b.field("distance", &CameraOrbitSettings::distance)
     .field("horizontalSpeed", &CameraOrbitSettings::horizontalSpeed)
     .field("verticalSpeed", &CameraOrbitSettings::verticalSpeed)
     .field("distanceSpeed", &CameraOrbitSettings::distanceSpeed)
     .field("minVerticalAngle", &CameraOrbitSettings::minVerticalAngle)
     .field("maxVerticalAngle", &CameraOrbitSettings::maxVerticalAngle)
     .field("minDistance", &CameraOrbitSettings::minDistance)
     .field("maxDistance", &CameraOrbitSettings::maxDistance)
     .field("orbitDamping", &CameraOrbitSettings::orbitDamping)
     .field("distanceDamping", &CameraOrbitSettings::distanceDamping);
}

void CameraController::CameraSmoothFollowSettings::bind(furrow::Binder<CameraSmoothFollowSettings>& b) {
    b.field("distance", &CameraSmoothFollowSettings::distance)
     .field("height", &CameraSmoothFollowSettings::height)
     .field("viewHeightRatio", &CameraSmoothFollowSettings::viewHeightRatio)
     .field("heightDamping", &CameraSmoothFollowSettings::heightDamping)
     .field("rotationDamping", &CameraSmoothFollowSettings::rotationDamping)
     .field("followVelocity", &CameraSmoothFollowSettings::followVelocity)
     .field("velocityDamping", &CameraSmoothFollowSettings::velocityDamping);
}

void CameraController::bind(furrow::Binder<CameraController>& b) {
    b.field("mode", &CameraController::mode)
     .field("target", &CameraController::target)
     .field("targetFixedPosition", &CameraController::targetFixedPosition)
     .field("changeCameraKey", &CameraController::changeCameraKey)
     .field("orbitSettings", &CameraController::orbitSettings)
     .field("smoothFollowSettings", &CameraController::smoothFollowSettings)
     .field("chase", &CameraController::chase)
     .field("fixedOffset", &CameraController::fixedOffset)
     .field("m_transform", &CameraController::m_transform)
     .field("m_prevMode", &CameraController::m_prevMode)
     .field("m_smoothLastPos", &CameraController::m_smoothLastPos)
     .field("m_smoothVelocity", &CameraController::m_smoothVelocity)
     .field("m_smoothTargetAngle", &CameraController::m_smoothTargetAngle)
     .field("m_orbitX", &CameraController::m_orbitX)
     .field("m_orbitY", &CameraController::m_orbitY)
     .field("m_orbitDistance", &CameraController::m_orbitDistance)
     .method("ResetCamToForward", &CameraController::ResetCamToForward)
     .method("ResetCamera", &CameraController::ResetCamera)
     .method("ChangeCamera", &CameraController::ChangeCamera)
     .method("ResetSmoothFollow", &CameraController::ResetSmoothFollow)
     .method("InitializeMouseOrbit", &CameraController::InitializeMouseOrbit);
}

void CameraController::start() {
    // Only a controller with a chase camera reads the stored mode, just as lateUpdate() writes it
    // only for one.
    if (!chase) return;
    const int stored = furrow::engine().settings().getInt(keys::CameraMode, static_cast<int>(mode));
    // A stored number outside 0..2 would match no case in step(), so the mode set in the scene
    // stays.
    if (stored >= 0 && stored <= static_cast<int>(Mode::MouseOrbit)) mode = static_cast<Mode>(stored);
}

void CameraController::onEnable() {
    m_transform = &object();
    InitializeMouseOrbit();
    ResetSmoothFollow();
}

void CameraController::InitializeMouseOrbit() {
    m_orbitDistance = orbitSettings.distance;
    // Starting from the present facing keeps the first orbit step from swinging the view away.
    m_orbitX = camera::yawOf(object().rotation());
    m_orbitY = camera::pitchOf(object().rotation());
}

void CameraController::ResetSmoothFollow() {
    furrow::SceneObject* t = target.get();
    if (!t) return;
    // Without this the next follow step would measure a velocity from an old position and see a
    // huge speed.
    m_smoothLastPos = t->position();
    // A nonzero start along the facing gives the first blended velocity a sensible heading, even
    // if the target has only just begun to move.
    m_smoothVelocity = t->forward() * 2.0f;
    m_smoothTargetAngle = camera::yawOf(t->rotation());
}

void CameraController::ResetCamera() { ResetSmoothFollow(); }

void CameraController::ResetCamToForward() {
    m_orbitX = 0.0f;
    m_orbitY = 0.0f;
    m_orbitDistance = orbitSettings.distance;
    furrow::SceneObject& self = object();
    self.setRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    if (furrow::SceneObject* t = target.get()) {
        // Behind means along world -Z, whichever way the target faces: at distance 10, a target at
        // (3, 0, 5) puts the camera at (3, 0, -5).
        self.setPosition(t->position() + glm::vec3(0.0f, 0.0f, -m_orbitDistance));
        self.lookAt(t->position());
    }
    // Reads the angles back from the pose just set, so orbiting carries on from it.
    InitializeMouseOrbit();
}

void CameraController::nextMode() {
    // MouseOrbit has to be the last mode for the wrap to work; a mode added after it needs changes
    // here and in the range check in start().
    mode = mode == Mode::MouseOrbit ? Mode::Fixed : static_cast<Mode>(static_cast<int>(mode) + 1);
}

void CameraController::lateUpdate() {
    const auto& input = furrow::engine().input();
    if (input.keyDown(changeCameraKey) || input.buttonDown("Camera")) {
        nextMode();
        if (chase) furrow::engine().settings().setInt(keys::CameraMode, static_cast<int>(mode));
    }
    if (furrow::FollowCamera* c = chase.get()) {
        // Copied every frame, so a new target given to the chase camera is picked up here too.
        target = c->target;
        const bool follow = mode == Mode::SmoothFollow;
        if (c->enabled() != follow) c->setEnabled(follow);
        if (follow) {
            // step() is skipped on this path, so the mode is noted here; otherwise a switch
            // straight back to the earlier mode would not count as a change and would not re-seed.
            m_prevMode = mode;
            return;
        }
    }
    step();
}

void CameraController::ChangeCamera() {
    // The stored setting is left alone; only the input path in lateUpdate() writes it.
    nextMode();
    step();
}

void CameraController::step() {
    // mode is a public field, so comparing it here also catches a change made by direct
    // assignment.
    if (mode != m_prevMode) {
        ResetSmoothFollow();
        m_prevMode = mode;
    }
    const float dt = furrow::engine().clock().deltaTime;
    switch (mode) {
        case Mode::Fixed: fixedStep(); break;
        case Mode::SmoothFollow: smoothFollowStep(dt); break;
        case Mode::MouseOrbit: mouseOrbitStep(dt); break;
    }
}

void CameraController::fixedStep() {
    // A pose object takes precedence over the target and its offset.
    if (furrow::SceneObject* pose = targetFixedPosition.get()) {
        object().setPositionAndRotation(pose->position(), pose->rotation());
        return;
    }
    furrow::SceneObject* t = target.get();
    if (!t) return;
    object().setPositionAndRotation(t->transformPoint(fixedOffset), t->rotation());
}

void CameraController::smoothFollowStep(float dt) {
    furrow::SceneObject* t = target.get();
    if (!t) return;
    const auto& s = smoothFollowSettings;
    const glm::vec3 targetPos = t->position();
    // A paused frame has no velocity to measure; the camera holds still.
    if (!(dt > 0.0f)) {
        // Keeps a target moved during the pause from showing up as a burst of speed on the next
        // running frame.
        m_smoothLastPos = targetPos;
        return;
    }
    glm::vec3 v = (targetPos - m_smoothLastPos) / dt;
    m_smoothLastPos = targetPos;
    // Climbing or falling must not count toward the speed threshold or the heading.
    v.y = 0.0f;
    // At 1 m/s or less the heading is noise; the last one stays.
    if (glm::length(v) > 1.0f) {
        // At velocityDamping 5 and a 0.02 s frame, k is 0.1, a tenth of the gap; the clamp stops a
        // long frame from overshooting.
        const float k = camera::clamp01(s.velocityDamping * dt);
        m_smoothVelocity += (v - m_smoothVelocity) * k;
        // x comes first because yaw is measured from +Z toward +X: travel along +X gives 90
        // degrees.
        m_smoothTargetAngle = std::atan2(m_smoothVelocity.x, m_smoothVelocity.z) * 57.29578f;
    }
    if (!s.followVelocity) m_smoothTargetAngle = camera::yawOf(t->rotation());

    furrow::SceneObject& self = object();
    const float yaw = camera::lerpAngle(camera::yawOf(self.rotation()), m_smoothTargetAngle, s.rotationDamping * dt);
    const float height = lerp(self.position().y, targetPos.y + s.height, s.heightDamping * dt);
    // Only yaw and height are smoothed; the horizontal distance is exact at once, so a fast target
    // cannot pull away.
    glm::vec3 pos = targetPos - (camera::fromEuler(0.0f, yaw) * glm::vec3(0.0f, 0.0f, 1.0f)) * s.distance;
    pos.y = height;
    self.setPosition(pos);
    // With height 5 and viewHeightRatio 0.5 the camera looks 2.5 m above the target.
    self.lookAt(targetPos + glm::vec3(0.0f, 1.0f, 0.0f) * s.height * s.viewHeightRatio);
}

void CameraController::mouseOrbitStep(float dt) {
    furrow::SceneObject* t = target.get();
    if (!t) return;
    auto& s = orbitSettings;
    const auto& input = furrow::engine().input();
    // Not scaled by dt: an axis value of 0.4 at horizontalSpeed 5 turns 2 degrees whatever the
    // frame time.
    m_orbitX += input.axis("Mouse X") * s.horizontalSpeed;
    m_orbitY -= input.axis("Mouse Y") * s.verticalSpeed;
    s.distance -= input.axis("Mouse ScrollWheel") * s.distanceSpeed;
    // Limits the stored angle itself, so movement past the limit does not pile up and need undoing
    // before the view turns back.
    m_orbitY = camera::clampRange(m_orbitY, s.minVerticalAngle, s.maxVerticalAngle);
    s.distance = camera::clampRange(s.distance, s.minDistance, s.maxDistance);
    // s.distance is the goal set by scrolling; the distance in use eases toward it.
    m_orbitDistance = lerp(m_orbitDistance, s.distance, s.distanceDamping * dt);

    furrow::SceneObject& self = object();
    const glm::quat rotation =
        glm::slerp(self.rotation(), camera::fromEuler(m_orbitY, m_orbitX), camera::clamp01(dt * s.orbitDamping));
    // The position uses the blended rotation, not the goal, so the target stays centred while the
    // camera lags behind the mouse.
    self.setPositionAndRotation(t->position() + rotation * glm::vec3(0.0f, 0.0f, -m_orbitDistance), rotation);
}

}  // namespace game
