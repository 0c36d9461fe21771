/*
 * Keeps the object parallel to the camera's view instead of aiming it at the camera's position.
 * update works from the cached m_Camera and calls fetchCamera again whenever that reference is
 * empty, using the result from the next frame.
 */
#include "game/camera/LookAtCamera.h"

#include "game/core/Level_Manager.h"

namespace game {

void LookAtCamera::bind(furrow::Binder<LookAtCamera>& b) { b.field("m_Camera", &LookAtCamera::m_Camera); }

void LookAtCamera::fetchCamera() {
    Level_Manager* manager = Level_Manager::instance();
    furrow::SceneObject* rig = manager ? manager->playerCamera.get() : nullptr;
    m_Camera = rig ? rig->getComponent<furrow::Camera>() : nullptr;
}

void LookAtCamera::start() { fetchCamera(); }

void LookAtCamera::update() {
    furrow::Camera* camera = m_Camera.get();
    if (!camera) {
        fetchCamera();
        return;
    }
    const furrow::SceneObject& view = camera->object();
    // Aiming from its own position along the view direction gives the same facing wherever the
    // object stands.
    object().lookAt(object().position() + view.forward(), view.up());
}

}  // namespace game
