/*
 * Aims the object at a point one unit along the camera's own forward direction, so only the
 * camera's rotation matters and its position does not.
 */
#include "game/util/CameraFacingBillboard.h"

#include "platform/render/Camera.h"

namespace game {

void CameraFacingBillboard::bind(furrow::Binder<CameraFacingBillboard>& b) {
    b.field("m_Camera", &CameraFacingBillboard::m_Camera);
}

void CameraFacingBillboard::update() {
    furrow::Camera* camera = m_Camera.get();
    if (!camera) {
        if (!warned_) furrow::log::warn("CameraFacingBillboard on ", object().path(), ": m_Camera is not set");
        warned_ = true;
        return;
    }
    // Rearms the warning, so a camera lost again later is reported once more.
    warned_ = false;
    const glm::quat facing = camera->object().rotation();
    object().lookAt(object().position() + facing * glm::vec3(0, 0, 1), facing * glm::vec3(0, 1, 0));
}

}  // namespace game
