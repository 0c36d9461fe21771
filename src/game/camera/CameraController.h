#pragma once
// A camera with three modes, stepped after every per-frame update so it sees its
// target's final pose of the frame: Fixed copies a pose, SmoothFollow swings in behind
// the target's motion (or facing), MouseOrbit circles it under the look axes.
//
// Enabling re-reads the own transform and re-seeds the orbit and follow state, so the
// menus may disable it, move the camera themselves and enable it again without a
// jump. A mode change re-seeds the follow state too. Scroll input changes
// orbitSettings.distance itself, so the zoom persists across mode switches.
//
// The mode cycles on changeCameraKey or the virtual button "Camera". With `chase` set
// (the gameplay rig, whose chase camera the level points at the player's vehicle) the
// controller works beside that camera instead of against it: it takes the chase
// camera's target as its own, SmoothFollow is the chase camera itself (enabled, the
// controller stands aside), and the other modes disable it and move the rig; Fixed
// without a pose sits at fixedOffset in the target's frame, facing its way. The chosen
// mode is kept in the settings key camera.mode.
#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/runtime/Engine.h"

namespace furrow {
class FollowCamera;
}

namespace game {

class CameraController : public furrow::Behaviour {
public:
    static constexpr const char* kTypeName = "CameraController";
    static void bind(furrow::Binder<CameraController>& b);

#define GAME_CAMERA_MODES(X) X(Fixed, 0) X(SmoothFollow, 1) X(MouseOrbit, 2)
    enum class Mode { GAME_CAMERA_MODES(FURROW_ENUMERATOR) };

    struct CameraOrbitSettings {
        static constexpr const char* kTypeName = "CameraOrbitSettings";
        static void bind(furrow::Binder<CameraOrbitSettings>& b);

        float distance = 10.0f;
        float horizontalSpeed = 5.0f;   // degrees per unit of "Mouse X"
        float verticalSpeed = 2.5f;     // degrees per unit of "Mouse Y"
        float distanceSpeed = 10.0f;    // metres per unit of "Mouse ScrollWheel"
        float minVerticalAngle = -20.0f;
        float maxVerticalAngle = 80.0f;
        float minDistance = 5.0f;
        float maxDistance = 50.0f;
        float orbitDamping = 4.0f;      // per second, as a blend factor
        float distanceDamping = 4.0f;
    };

    struct CameraSmoothFollowSettings {
        static constexpr const char* kTypeName = "CameraSmoothFollowSettings";
        static void bind(furrow::Binder<CameraSmoothFollowSettings>& b);

        float distance = 10.0f;
        float height = 5.0f;
        float viewHeightRatio = 0.5f;   // share of height above the target looked at
        float heightDamping = 2.0f;
        float rotationDamping = 3.0f;
        // true: swing behind the direction of travel; false: behind the facing.
        bool followVelocity = true;
        float velocityDamping = 5.0f;
    };

    Mode mode = Mode::SmoothFollow;
    furrow::Ref<furrow::SceneObject> target;
    furrow::Ref<furrow::SceneObject> targetFixedPosition;
    std::string changeCameraKey = "C";   // a key name of the virtual input
    CameraOrbitSettings orbitSettings;
    CameraSmoothFollowSettings smoothFollowSettings;
    furrow::Ref<furrow::FollowCamera> chase;   // optional
    glm::vec3 fixedOffset{0.0f};               // metres in the target's frame
    furrow::Ref<furrow::SceneObject> m_transform;
    Mode m_prevMode = Mode::SmoothFollow;
    glm::vec3 m_smoothLastPos{0.0f};
    glm::vec3 m_smoothVelocity{0.0f};   // horizontal, metres per second
    float m_smoothTargetAngle = 0.0f;   // degrees of yaw
    float m_orbitX = 0.0f;              // yaw, degrees
    float m_orbitY = 0.0f;              // pitch, degrees
    float m_orbitDistance = 0.0f;

    void start() override;
    void onEnable() override;
    void lateUpdate() override;

    // Orbit angles to 0 and the camera straight behind the target, looking at it.
    void ResetCamToForward();
    void ResetCamera();
    // Advances the mode (wrapping) and runs one step of the new mode at once.
    void ChangeCamera();
    void ResetSmoothFollow();
    void InitializeMouseOrbit();

private:
    void nextMode();
    void step();
    void fixedStep();
    void smoothFollowStep(float dt);
    void mouseOrbitStep(float dt);
};

}  // namespace game

FURROW_ENUM(game::CameraController::Mode, "Mode", GAME_CAMERA_MODES)
