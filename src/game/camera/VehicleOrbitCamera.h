#pragma once
// An orbit camera around the player's vehicle of the current level, turned by the
// look axes. The vehicle is picked once, at start, from the level manager's
// playerVehicles by "CurrentLevel".
#include "platform/runtime/Engine.h"

namespace game {

class VehicleOrbitCamera : public furrow::Behaviour {
public:
    static constexpr const char* kTypeName = "VehicleOrbitCamera";
    static void bind(furrow::Binder<VehicleOrbitCamera>& b);

    furrow::Ref<furrow::SceneObject> target;
    float distance = 10.0f;
    float xSpeed = 250.0f;   // degrees per unit of "Mouse X" per 50 frames
    float ySpeed = 120.0f;
    float yMinLimit = -20.0f;
    float yMaxLimit = 80.0f;
    float x = 0.0f;   // yaw, degrees
    float y = 0.0f;   // pitch, degrees

    // Index into playerVehicles for a level: 2 -> 4, 3 -> 3, 12 -> 1, 13 -> 2, else 0.
    static int vehicleForLevel(int level);
    // One wrap into -360..360, then the limits.
    static float ClampAngle(float angle, float min, float max);

    void start() override;
    void lateUpdate() override;
};

}  // namespace game
