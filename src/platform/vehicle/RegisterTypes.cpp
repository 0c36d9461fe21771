/*
 * Adds the four vehicle behaviours, camera and body lean included, to the type registry the caller
 * passes in.
 */
#include "platform/vehicle/RegisterTypes.h"

#include "platform/vehicle/FollowCamera.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/WheelPose.h"
#include "platform/scene/TypeRegistry.h"

namespace furrow::vehicle {

void registerTypes(TypeRegistry& types) {
    types.add<FollowCamera, VehicleController, WheelPose, BodyLean>();
}

}  // namespace furrow::vehicle
