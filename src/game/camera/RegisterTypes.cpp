/*
 * Hands the type registry the camera behaviours and CameraController's two settings types in one
 * call; a new behaviour in this folder needs its header and an entry here.
 */
#include "game/camera/RegisterTypes.h"

#include "game/camera/CameraController.h"
#include "game/camera/ChaseView.h"
#include "game/camera/LookAtCamera.h"
#include "game/camera/OrbitCamera.h"
#include "game/camera/VehicleOrbitCamera.h"
#include "platform/scene/TypeRegistry.h"

namespace game::camera {

void registerTypes(furrow::TypeRegistry& types) {
    types.add<CameraController::CameraOrbitSettings, CameraController::CameraSmoothFollowSettings, CameraController,
              ChaseView, LookAtCamera, OrbitCamera, VehicleOrbitCamera>();
}

}  // namespace game::camera
