#pragma once
// The showroom flight: the menu camera flies toward shipsPositions[index] until it is
// within the orbit distance of its CameraController, which then gets the browsed
// ship (Level_Manager::vehicle) as its target. The controller is not re-enabled
// here; while it stays disabled the camera rests where the flight left it.
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "game/frontend/SceneArrays.h"
#include "platform/runtime/Engine.h"

namespace game {

class CameraController;

class ShipsSelection : public furrow::Behaviour {
public:
    static constexpr const char* kTypeName = "ShipsSelection";
    static void bind(furrow::Binder<ShipsSelection>& b);

    static constexpr float kCameraSpeed = 200.0f;   // metres per second
    static constexpr float kCameraTurn = 3.0f;      // per second, as a blend factor

    furrow::Ref<furrow::SceneObject> cameraTransform;
    std::vector<furrow::Ref<furrow::SceneObject>> shipsPositions;
    furrow::Ref<CameraController> cameraController;   // found at start
    int index = 0;            // position flown to; starts at Level_Manager::levels
    float distance = 0.0f;    // last distance to it, whole metres rounded down
    glm::quat targetRotation{1.0f, 0.0f, 0.0f, 0.0f};

    void start() override;
    void update() override;

    void NextShip();
    void PrevShip();

private:
    SceneArrays arrays_;
};

}  // namespace game
