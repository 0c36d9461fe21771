/*
 * Moves the pod's object onto the driven vehicle each late update, then turns the pod's heading
 * into a point on the dial's ring. The heading comes from the turn TargetPod::update made, so this
 * code reads the pod's rotation and never changes it.
 */
#include "game/guidance/PodDial.h"

#include <cmath>

#include <glm/gtx/norm.hpp>

#include "game/core/Level_Manager.h"
#include "game/guidance/TargetPod.h"
#include "platform/ui/WidgetRect.h"

namespace game {
namespace {

// Degrees clockwise from +Z seen from above, the engine's yaw.
float yawOf(glm::vec3 forward) { return glm::degrees(std::atan2(forward.x, forward.z)); }

}  // namespace

void PodDial::bind(furrow::Binder<PodDial>& b) {
    b.field("pod", &PodDial::pod)
     .field("view", &PodDial::view)
     .field("bead", &PodDial::bead)
     .field("radius", &PodDial::radius)
     .field("bearing", &PodDial::bearing);
}

void PodDial::lateUpdate() {
    TargetPod* p = pod.get();
    furrow::ui::WidgetRect* b = bead.get();
    if (!p || !b) return;
    furrow::SceneObject& podObject = p->object();
    furrow::SceneObject* vehicle = nullptr;
    if (Level_Manager* manager = Level_Manager::instance()) vehicle = manager->drivenVehicle();
    // Moved before toTarget is taken, so the distance counts from the vehicle's present place.
    if (vehicle) podObject.setPosition(vehicle->position());

    furrow::SceneObject* target = p->arrowTarget.get();
    const glm::vec3 toTarget = target ? target->position() - podObject.position() : glm::vec3(0.0f);
    // A squared, horizontal distance: 0.25 means 0.5 units, and height is ignored.
    const bool shown = target && target->activeInScene() && glm::length2(glm::vec2(toTarget.x, toTarget.z)) > 0.25f;
    b->object().setActive(shown);
    if (!shown) return;

    const furrow::SceneObject* eye = view.get();
    float a = yawOf(podObject.forward()) - (eye ? yawOf(eye->forward()) : 0.0f);
    // Wraps the difference into -180 to 180: 170 - (-170) = 340 becomes -20.
    a = std::remainder(a, 360.0f);
    bearing = a;
    const float r = glm::radians(a);
    // Sine gives x because the angle runs clockwise from the top: 90 degrees lands at (radius, 0).
    b->anchoredPosition = glm::vec2(std::sin(r), std::cos(r)) * radius;
}

}  // namespace game
