/*
 * Flies the menu camera toward a chosen position and hands over to the orbit controller once it is
 * near. start() takes the controller from the camera object and the first index from the game
 * state; NextShip and PrevShip only move the index, and update() flies from there. The place flown
 * to comes from index, while the target handed over comes from GameState's vehicle, so the two can
 * differ.
 */
#include "game/frontend/ShipsSelection.h"

#include <cmath>

#include "game/camera/CameraController.h"
#include "game/camera/CameraMath.h"
#include "game/core/GameState.h"
#include "game/core/Level_Manager.h"

namespace game {

void ShipsSelection::bind(furrow::Binder<ShipsSelection>& b) {
    b.field("cameraTransform", &ShipsSelection::cameraTransform)
     .field("shipsPositions", &ShipsSelection::shipsPositions)
     .field("cameraController", &ShipsSelection::cameraController)
     .field("index", &ShipsSelection::index)
     .field("distance", &ShipsSelection::distance)
     .field("targetRotation", &ShipsSelection::targetRotation)
     .method("NextShip", &ShipsSelection::NextShip)
     .method("PrevShip", &ShipsSelection::PrevShip);
}

void ShipsSelection::start() {
    furrow::SceneObject* camera = cameraTransform.get();
    cameraController = camera ? camera->getComponent<CameraController>() : nullptr;
    index = GameState::get().levels;
}

void ShipsSelection::update() {
    furrow::SceneObject* camera = cameraTransform.get();
    furrow::SceneObject* goal = arrays_.at(*this, "shipsPositions", shipsPositions, index);
    CameraController* controller = cameraController.get();
    if (!camera || !goal || !controller) return;
    // Rounded down before the comparison: with an orbit distance of 10, a true distance of 10.9
    // becomes 10 and already counts as arrived.
    const float d = std::floor(glm::distance(camera->position(), goal->position()));
    distance = d;
    if (d > controller->orbitSettings.distance) {
        const float dt = furrow::engine().clock().deltaTime;
        controller->setEnabled(false);
        camera->setPosition(camera::moveTowards(camera->position(), goal->position(), kCameraSpeed * dt));
        targetRotation = camera::lookRotation(goal->position() - camera->position(), targetRotation);
        camera->setRotation(glm::slerp(camera->rotation(), targetRotation, camera::clamp01(kCameraTurn * dt)));
        return;
    }
    if (auto* ship = arrays_.at(*this, "shipsPositions", shipsPositions, GameState::get().vehicle)) controller->target = ship;
}

void ShipsSelection::NextShip() {
    ++index;
    if (index >= static_cast<int>(shipsPositions.size())) index = 0;
}

void ShipsSelection::PrevShip() {
    --index;
    // With 4 positions, a step back from 0 gives -1 + 4 = 3.
    if (index < 0) index += static_cast<int>(shipsPositions.size());
}

}  // namespace game
