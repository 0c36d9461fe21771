#pragma once
// A camera: the view from its object's world position and rotation (scale ignored),
// looking along +Z with +Y up.
//
// Screen convention: pixels, origin at the bottom-left of the screen, x right, y up.
// The camera draws into `viewport`, normalised to the screen (0..1 each way); its
// pixel rectangle follows the screen size (Screen.h), read at every call.
// worldToScreen gives (x, y) in screen pixels and z, the depth in metres along the
// camera's forward axis: a point with z <= 0 is behind the camera (its x, y are then
// mirrored and not on screen). screenToWorld takes the same (x, y, depth) back to a
// world point. Perspective cameras use the vertical field of view; orthographic ones
// show `orthographicSize` metres above and below the centre of the view.
// Fields a designer sets out of range are reported once, naming the object and the
// field, and used clamped: fieldOfView to 1..179 degrees, nearClip above 0, farClip
// beyond nearClip, orthographicSize above 0, viewport within the screen.
#include <set>
#include <string>

#include <glm/glm.hpp>

#include "platform/render/Texture.h"
#include "platform/scene/Component.h"
#include "platform/scene/TypeRegistry.h"

namespace furrow {

struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0, 0, 1};   // unit length
};

class Camera : public Behaviour {
public:
    static constexpr const char* kTypeName = "Camera";
    static void bind(Binder<Camera>& b);

    float fieldOfView = 60.0f;    // vertical, degrees
    float nearClip = 0.3f;        // metres
    float farClip = 1000.0f;
    bool orthographic = false;
    float orthographicSize = 5.0f;
    FloatRect viewport{0, 0, 1, 1};
    float depth = 0.0f;           // drawing order: lower first
    Color background{0.19f, 0.3f, 0.47f, 1.0f};

    // The viewport in screen pixels (at least one pixel each way).
    FloatRect pixelRect() const;
    float aspect() const;

    glm::vec3 worldToScreen(const glm::vec3& world) const;
    glm::vec3 screenToWorld(const glm::vec3& screen) const;
    // The ray from the camera through a screen pixel (from the near plane for
    // orthographic cameras).
    Ray screenPointToRay(const glm::vec2& screen) const;

    // For the drawing, OpenGL conventions: the view looks down -Z, the projection maps
    // to clip space -1..1. worldToScreen equals projection x view followed by the
    // viewport transform.
    glm::mat4 viewMatrix() const;
    glm::mat4 projectionMatrix() const;

private:
    struct Lens {
        float tanHalf, orthoSize, nearClip, farClip;
        FloatRect rect;
    };
    Lens lens() const;
    void warnOnce(const char* field, float value) const;

    mutable std::set<std::string> warned_;
};

}  // namespace furrow
