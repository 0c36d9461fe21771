/*
 * Follows the driven vehicle with a camera overhead. Each late update picks the target, applies
 * the scroll to size, places the camera and hands size to pushSizeToCamera, which writes it on
 * only when something changed.
 */
#include "platform/ui/Minimap.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/Engine.h"
#include "platform/scene/SceneFile.h"

namespace furrow::ui {

std::function<int()> Minimap::vehicleIndex = [] { return 0; };

void Minimap::bind(Binder<Minimap>& b) {
    b.field("playerObjects", &Minimap::playerObjects)
     .field("minimapCamera", &Minimap::minimapCamera)
     .field("target", &Minimap::target)
     .field("height", &Minimap::height)
     .field("size", &Minimap::size)
     .field("minSize", &Minimap::minSize)
     .field("maxSize", &Minimap::maxSize)
     .field("zoomSpeed", &Minimap::zoomSpeed)
     .field("rotateWithTarget", &Minimap::rotateWithTarget);
}

void Minimap::lateUpdate() {
    const int index = vehicleIndex ? vehicleIndex() : 0;
    // An index out of range, such as -1, clears the target, and the camera then stays where it
    // was.
    target = index >= 0 && index < static_cast<int>(playerObjects.size()) ? playerObjects[static_cast<std::size_t>(index)].get() : nullptr;
    SceneObject* t = target.get();
    SceneObject* camera = minimapCamera.get();
    if (!t || !camera) return;

    const float lo = std::min(minSize, maxSize), hi = std::max(minSize, maxSize);
    const float scroll = Engine::get().input().axis("Mouse ScrollWheel");
    // With zoomSpeed 20, a scroll of 0.1 takes size from 40 to 38. Swapped limits are put in order
    // above, and a size that is not finite becomes the larger limit.
    if (std::isfinite(scroll) && std::isfinite(zoomSpeed)) size -= scroll * zoomSpeed;
    size = std::isfinite(size) ? std::clamp(size, lo, hi) : hi;

    const float up = std::isfinite(height) ? height : 0.0f;
    camera->setPosition(t->position() + glm::vec3(0.0f, up, 0.0f));
    const float yaw = rotateWithTarget ? t->eulerAngles().y : 0.0f;
    camera->setEulerAngles({90.0f, yaw, 0.0f});
    pushSizeToCamera(*camera);
}

void Minimap::pushSizeToCamera(SceneObject& camera) {
    // Remembers camera and size together, so a newly assigned camera gets the size even when it is
    // unchanged.
    if (pushedTo_ == &camera && pushedSize_ == size) return;
    pushedTo_ = &camera;
    pushedSize_ = size;
    for (auto& c : camera.components())
        if (c->type().findField("orthographicSize")) setFieldNow(*c, "orthographicSize", size);
}

}  // namespace furrow::ui
