/*
 * Holds the object at a fixed distance from the vehicle, with no smoothing. start takes the angles
 * from the object's present rotation and looks the vehicle up through vehicleForLevel; lateUpdate
 * adds the look axes, limits the pitch and writes position and rotation together. If start finds
 * no vehicle it warns and leaves target as it was, and lateUpdate does nothing while target is
 * empty.
 */
#include "game/camera/VehicleOrbitCamera.h"

#include "game/camera/CameraMath.h"
#include "game/core/GameState.h"
#include "game/core/Level_Manager.h"
#include "platform/log/Log.h"
#include "platform/store/SettingsStore.h"

namespace game {

void VehicleOrbitCamera::bind(furrow::Binder<VehicleOrbitCamera>& b) {
    b.field("target", &VehicleOrbitCamera::target)
     .field("distance", &VehicleOrbitCamera::distance)
     .field("xSpeed", &VehicleOrbitCamera::xSpeed)
     .field("ySpeed", &VehicleOrbitCamera::ySpeed)
     .field("yMinLimit", &VehicleOrbitCamera::yMinLimit)
     .field("yMaxLimit", &VehicleOrbitCamera::yMaxLimit)
     .field("x", &VehicleOrbitCamera::x)
     .field("y", &VehicleOrbitCamera::y);
}

int VehicleOrbitCamera::vehicleForLevel(int level) {
    switch (level) {
        case 2: return 4;
        case 3: return 3;
        case 12: return 1;
        case 13: return 2;
        default: return 0;
    }
}

// A single wrap is enough here, 370 becoming 10, because lateUpdate stores the limited pitch each
// frame and whole turns cannot pile up.
float VehicleOrbitCamera::ClampAngle(float angle, float min, float max) {
    if (angle < -360.0f) angle += 360.0f;
    if (angle > 360.0f) angle -= 360.0f;
    return camera::clampRange(angle, min, max);
}

void VehicleOrbitCamera::start() {
    GameState::get().running<VehicleOrbitCamera>() = this;
    // Taken from the scene's rotation so that the first lateUpdate carries on from that view,
    // apart from the pitch limits, instead of jumping to zero angles.
    x = camera::yawOf(object().rotation());
    y = camera::pitchOf(object().rotation());

    Level_Manager* manager = Level_Manager::instance();
    if (!manager) {
        furrow::log::warn("VehicleOrbitCamera on ", object().path(), ": no Level_Manager in the scene; no target");
        return;
    }
    const int k = vehicleForLevel(furrow::engine().settings().getInt(keys::CurrentLevel));
    // k is never negative, so only the upper end and an empty entry need a test. Level 2 maps to 4
    // and therefore needs at least five vehicles.
    if (k >= static_cast<int>(manager->playerVehicles.size()) || !manager->playerVehicles[static_cast<std::size_t>(k)]) {
        furrow::log::warn("VehicleOrbitCamera on ", object().path(), ": index ", k,
                          " of Level_Manager.playerVehicles is outside the array or not set (",
                          manager->playerVehicles.size(), " entries); no target");
        return;
    }
    target = manager->playerVehicles[static_cast<std::size_t>(k)];
}

void VehicleOrbitCamera::lateUpdate() {
    furrow::SceneObject* t = target.get();
    if (!t) return;
    const auto& input = furrow::engine().input();
    // The step is per frame and not scaled by deltaTime: one unit at xSpeed 250 turns 250 * 0.02 =
    // 5 degrees.
    x += input.axis("Mouse X") * xSpeed * 0.02f;
    y -= input.axis("Mouse Y") * ySpeed * 0.02f;
    y = ClampAngle(y, yMinLimit, yMaxLimit);
    const glm::quat rotation = camera::fromEuler(y, x);
    // One rotation serves both the offset and the facing, so the object looks straight at the
    // target without a lookAt.
    object().setPositionAndRotation(rotation * glm::vec3(0.0f, 0.0f, -distance) + t->position(), rotation);
}

}  // namespace game
