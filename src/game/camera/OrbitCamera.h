#pragma once
// A smoothed orbit camera: dragging turns it round TargetLookAt, the scroll axis sets
// the distance, and spring smoothing carries the distance and each position axis.
// Without TargetLookAt it does nothing.
#include <glm/glm.hpp>

#include "platform/runtime/Engine.h"

namespace game {

class OrbitCamera : public furrow::Behaviour {
public:
    static constexpr const char* kTypeName = "OrbitCamera";
    static void bind(furrow::Binder<OrbitCamera>& b);

    furrow::Ref<furrow::SceneObject> TargetLookAt;
    float Distance = 10.0f;
    float DistanceMin = 5.0f;
    float DistanceMax = 15.0f;   // raised at start to the starting distance
    float startingDistance = 0.0f;
    float desiredDistance = 0.0f;
    float mouseX = 0.0f;   // yaw, degrees
    float mouseY = 0.0f;   // pitch, degrees
    float X_MouseSensitivity = 5.0f;
    float Y_MouseSensitivity = 5.0f;
    float MouseWheelSensitivity = 5.0f;
    float Y_MinLimit = 15.0f;
    float Y_MaxLimit = 70.0f;
    float DistanceSmooth = 0.025f;   // seconds
    float velocityDistance = 0.0f;
    glm::vec3 desiredPosition{0.0f};
    float X_Smooth = 0.05f;   // seconds, also for z
    float Y_Smooth = 0.1f;
    float velX = 0.0f;
    float velY = 0.0f;
    float velZ = 0.0f;
    glm::vec3 position{0.0f};

    // Wraps by whole turns into -360..360, then applies the limits.
    static float ClampAngle(float angle, float min, float max);

    void start() override;
    void lateUpdate() override;
    void Reset();
};

}  // namespace game
