/*
 * Places the camera behind its target and aims it, either easing there each late update or jumping
 * with Snap. Both paths call desired before lookPoint, since desired refreshes the heading_ that
 * lookPoint reads.
 */
#include "platform/vehicle/FollowCamera.h"

#include <cmath>

#include "platform/log/Log.h"
#include "platform/runtime/Engine.h"

namespace furrow {
namespace {
bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

void FollowCamera::bind(Binder<FollowCamera>& b) {
    b.field("target", &FollowCamera::target)
        .field("distance", &FollowCamera::distance)
        .field("height", &FollowCamera::height)
        .field("lookHeight", &FollowCamera::lookHeight)
        .field("damping", &FollowCamera::damping)
        .field("lookAhead", &FollowCamera::lookAhead)
        .method("SetTarget", &FollowCamera::SetTarget)
        .method("Snap", &FollowCamera::Snap);
}

glm::vec3 FollowCamera::desired(const SceneObject& t) {
    glm::vec3 f = t.forward();
    f.y = 0.0f;
    float len = glm::length(f);
    // Normalising a near-zero flat vector would give a meaningless direction, so heading_ changes
    // only when the length is usable.
    if (len > 1e-4f && std::isfinite(len)) heading_ = f / len;
    return t.position() - heading_ * distance + glm::vec3(0.0f, height, 0.0f);
}

glm::vec3 FollowCamera::lookPoint() const {
    const SceneObject* t = target.get();
    if (!t) return object().position();
    return t->position() + glm::vec3(0.0f, lookHeight, 0.0f) + heading_ * lookAhead;
}

void FollowCamera::Snap() {
    SceneObject* t = target.get();
    if (!t) return;
    glm::vec3 goal = desired(*t);
    if (!finite(goal)) return;
    object().setPosition(goal);
    object().lookAt(lookPoint());
}

void FollowCamera::lateUpdate() {
    SceneObject* t = target.get();
    if (!t) return;
    const float dt = Engine::get().clock().deltaTime;
    // Written as a negated comparison so that a NaN dt also returns.
    if (!(dt > 0.0f)) return;
    glm::vec3 goal = desired(*t);
    glm::vec3 look = lookPoint();
    if (!finite(goal) || !finite(look)) {
        if (!warned_) log::warn("FollowCamera on ", object().path(), ": distance, height or lookHeight is not a finite number");
        warned_ = true;
        return;
    }
    // Re-arms the warning, so each new spell of bad values logs once instead of every frame.
    warned_ = false;
    // With damping 4 and dt 0.1 the share is 1 - e^-0.4, about 0.33 of the remaining gap.
    const float share = damping > 0.0f ? 1.0f - std::exp(-damping * dt) : 1.0f;
    object().setPosition(glm::mix(object().position(), goal, share));
    object().lookAt(look);
}

}  // namespace furrow
