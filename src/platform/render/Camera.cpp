/*
 * Converts between world points, screen pixels and rays, and builds the matching matrices for
 * drawing. The conversions and the projection start from lens(), which reads the public fields,
 * replaces unusable values and takes the pixel rectangle from pixelRect(). Only the set of
 * reported fields is kept between calls, so a changed field or screen size takes effect at the
 * next call.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/log/Log.h"
#include "platform/runtime/Screen.h"
#include "platform/scene/SceneObject.h"

namespace furrow {

void Camera::bind(Binder<Camera>& b) {
    b.field("fieldOfView", &Camera::fieldOfView)
     .field("nearClip", &Camera::nearClip)
     .field("farClip", &Camera::farClip)
     .field("orthographic", &Camera::orthographic)
     .field("orthographicSize", &Camera::orthographicSize)
     .field("viewport", &Camera::viewport)
     .field("depth", &Camera::depth)
     .field("background", &Camera::background);
}

namespace {
constexpr float kTiny = 1e-6f;
}

// Keyed by field alone, so a second, different bad value in the same field stays silent for the
// life of this camera. The set is mutable because the const conversions report through here.
void Camera::warnOnce(const char* field, float value) const {
    if (warned_.insert(field).second)
        log::warn("Camera on ", object().path(), ": field '", field, "' is out of range (", value, "); clamped");
}

Camera::Lens Camera::lens() const {
    Lens l{};
    float fov = fieldOfView;
    if (!std::isfinite(fov) || fov < 1.0f || fov > 179.0f) {
        warnOnce("fieldOfView", fov);
        // 200 becomes 179, but NaN and infinity have no nearest bound and give 60.
        fov = std::isfinite(fov) ? std::clamp(fov, 1.0f, 179.0f) : 60.0f;
    }
    l.tanHalf = std::tan(glm::radians(fov) * 0.5f);
    l.nearClip = nearClip;
    if (!std::isfinite(l.nearClip) || l.nearClip <= 0) {
        warnOnce("nearClip", nearClip);
        l.nearClip = 0.01f;
    }
    l.farClip = farClip;
    // Compared with the corrected nearClip, so near has to be settled first: near 0.3 with far 0.2
    // gives far 1000.3.
    if (!std::isfinite(l.farClip) || l.farClip <= l.nearClip) {
        warnOnce("farClip", farClip);
        l.farClip = l.nearClip + 1000.0f;
    }
    l.orthoSize = orthographicSize;
    if (!std::isfinite(l.orthoSize) || l.orthoSize <= 0) {
        warnOnce("orthographicSize", orthographicSize);
        l.orthoSize = 0.01f;
    }
    l.rect = pixelRect();
    return l;
}

FloatRect Camera::pixelRect() const {
    auto unit = [&](float v, const char* field) {
        if (std::isfinite(v) && v >= 0 && v <= 1) return v;
        warnOnce(field, v);
        return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
    };
    const float sw = float(screen::width()), sh = float(screen::height());
    float x = unit(viewport.x, "viewport"), y = unit(viewport.y, "viewport");
    // Cut to what remains right of x: x 0.75 with width 0.5 on a 1920-pixel screen gives 480
    // pixels starting at 1440.
    float w = std::min(unit(viewport.width, "viewport"), 1.0f - x);
    float h = std::min(unit(viewport.height, "viewport"), 1.0f - y);
    // The one-pixel floor keeps later divisions by width and height finite.
    return {x * sw, y * sh, std::max(1.0f, w * sw), std::max(1.0f, h * sh)};
}

float Camera::aspect() const {
    FloatRect r = pixelRect();
    return r.width / r.height;
}

glm::vec3 Camera::worldToScreen(const glm::vec3& world) const {
    const Lens l = lens();
    const glm::vec3 c = glm::inverse(object().rotation()) * (world - object().position());
    const float aspectRatio = l.rect.width / l.rect.height;
    glm::vec2 ndc;
    if (orthographic) {
        ndc = {c.x / (l.orthoSize * aspectRatio), c.y / l.orthoSize};
    } else {
        // Keeps points on the camera's plane finite; they are not visible anyway.
        float z = std::abs(c.z) < kTiny ? (c.z < 0 ? -kTiny : kTiny) : c.z;
        ndc = {c.x / (z * l.tanHalf * aspectRatio), c.y / (z * l.tanHalf)};
    }
    // With tanHalf 1 and a 100 x 100 rectangle at the origin, camera-space (1, 0, 2) has ndc.x 0.5
    // and lands at x = 75.
    return {l.rect.x + (ndc.x + 1.0f) * 0.5f * l.rect.width, l.rect.y + (ndc.y + 1.0f) * 0.5f * l.rect.height, c.z};
}

glm::vec3 Camera::screenToWorld(const glm::vec3& s) const {
    const Lens l = lens();
    const float aspectRatio = l.rect.width / l.rect.height;
    const glm::vec2 ndc((s.x - l.rect.x) / l.rect.width * 2.0f - 1.0f, (s.y - l.rect.y) / l.rect.height * 2.0f - 1.0f);
    glm::vec3 c;
    if (orthographic) c = {ndc.x * l.orthoSize * aspectRatio, ndc.y * l.orthoSize, s.z};
    else c = {ndc.x * s.z * l.tanHalf * aspectRatio, ndc.y * s.z * l.tanHalf, s.z};
    return object().position() + object().rotation() * c;
}

Ray Camera::screenPointToRay(const glm::vec2& s) const {
    const Lens l = lens();
    if (orthographic) {
        glm::vec3 o = screenToWorld({s.x, s.y, l.nearClip});
        return {o, glm::normalize(object().rotation() * glm::vec3(0, 0, 1))};
    }
    glm::vec3 o = object().position();
    // Another positive depth would give the same direction, but depth 0 puts each pixel on the
    // camera itself and leaves no vector to normalise.
    glm::vec3 p = screenToWorld({s.x, s.y, 1.0f});
    return {o, glm::normalize(p - o)};
}

glm::mat4 Camera::viewMatrix() const {
    glm::mat4 camToWorld = glm::translate(glm::mat4(1.0f), object().position()) * glm::mat4_cast(object().rotation());
    // The flip comes after the inverse because it applies in camera space, turning forward +Z into
    // -Z.
    return glm::scale(glm::mat4(1.0f), glm::vec3(1, 1, -1)) * glm::inverse(camToWorld);
}

glm::mat4 Camera::projectionMatrix() const {
    const Lens l = lens();
    const float a = l.rect.width / l.rect.height;
    if (orthographic) return glm::ortho(-l.orthoSize * a, l.orthoSize * a, -l.orthoSize, l.orthoSize, l.nearClip, l.farClip);
    // Recovers the angle from tanHalf rather than fieldOfView, so a corrected field of view
    // matches worldToScreen.
    return glm::perspective(2.0f * std::atan(l.tanHalf), a, l.nearClip, l.farClip);
}

}  // namespace furrow
