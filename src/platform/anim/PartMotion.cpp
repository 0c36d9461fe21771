/*
 * Lays spin, swing and bob over the rest pose that awake saves, so awake has to run before update.
 * Each pose is worked out afresh from total elapsed time rather than from the previous frame's
 * pose, so rounding errors do not build up.
 */
#include "platform/anim/PartMotion.h"

#include <cmath>

#include "platform/runtime/Engine.h"
#include "platform/scene/SceneObject.h"

namespace furrow {

void PartMotion::bind(Binder<PartMotion>& b) {
    b.field("axis", &PartMotion::axis)
        .field("spinDegreesPerSecond", &PartMotion::spinDegreesPerSecond)
        .field("swingDegrees", &PartMotion::swingDegrees)
        .field("bobMetres", &PartMotion::bobMetres)
        .field("frequency", &PartMotion::frequency)
        .field("phase", &PartMotion::phase);
}

void PartMotion::awake() {
    restPosition_ = object().localPosition();
    restRotation_ = object().localRotation();
}

void PartMotion::update() {
    const float dt = Engine::get().clock().deltaTime;
    if (!(dt > 0.0f)) return;
    const float length = glm::length(axis);
    // A zero or non-finite axis has no direction to divide by; returning here also keeps elapsed_
    // from advancing.
    if (!(length > 1e-6f) || !std::isfinite(length)) return;
    const glm::vec3 a = axis / length;
    elapsed_ += dt;
    const double t = elapsed_;
    const double cycle = 2.0 * 3.14159265358979323846 * (double(frequency) * t + double(phase));
    const float wave = float(std::sin(cycle));
    // Wrapping in double keeps the float angle small: 90 degrees a second after 5 s is 450,
    // applied as 90.
    const float degrees = float(std::fmod(double(spinDegreesPerSecond) * t, 360.0)) + swingDegrees * wave;
    if (!std::isfinite(degrees) || !std::isfinite(bobMetres * wave)) return;
    object().setLocalRotation(restRotation_ * glm::angleAxis(glm::radians(degrees), a));
    object().setLocalPosition(restPosition_ + a * (bobMetres * wave));
}

}  // namespace furrow
