/*
 * Small free functions that keep no state of their own; those that change an object do nothing
 * when it is null. The two child walks share directChildren, and MoveChildren hands each child to
 * SetParent. Destruction and the layer matrix go through the running engine's scene and physics.
 */
#include "game/util/_ClassExtensions.h"

#include <vector>

#include "platform/log/Log.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/runtime/Engine.h"
#include "platform/ui/Image.h"

namespace game::_ClassExtensions {
namespace {

// The copy holds plain pointers and owns nothing, so it is meant for immediate use only.
std::vector<furrow::SceneObject*> directChildren(const furrow::SceneObject& parent) {
    std::vector<furrow::SceneObject*> copy(parent.childCount());
    for (std::size_t i = 0; i < copy.size(); ++i) copy[i] = parent.child(i);
    return copy;
}

}  // namespace

bool IsNull(const furrow::SceneObject* g) { return g == nullptr; }
bool IsNull(const furrow::Component* c) { return c == nullptr; }

bool CompareName(const furrow::SceneObject* g, std::string_view name) { return g && g->name() == name; }

void SetParent(furrow::SceneObject* g, furrow::SceneObject* parent) {
    if (!g) return;
    g->setParent(parent, true);
}

void DestroyChildren(furrow::SceneObject* parent) {
    if (!parent) return;
    for (furrow::SceneObject* child : directChildren(*parent)) furrow::engine().scene().destroy(child);
}

void MoveChildren(furrow::SceneObject* from, furrow::SceneObject* to) {
    if (!from) return;
    // A null `to` turns each child into a root, as SetParent does.
    for (furrow::SceneObject* child : directChildren(*from)) SetParent(child, to);
}

std::int32_t GetLayerCollisionMask(const furrow::SceneObject* sceneObject, std::int32_t layer) {
    // Only -1 reads the object, so it may be null when a layer is given.
    if (layer == -1) {
        if (!sceneObject) {
            furrow::log::warn("GetLayerCollisionMask: layer -1 needs an object to take the layer from; mask 0");
            return 0;
        }
        layer = sceneObject->layer();
    }
    // The mask comes back signed: with bit 31 set it is negative, so test its bits instead of
    // checking for a value above 0.
    return static_cast<std::int32_t>(furrow::physics().layerCollisionMask(layer));
}

void ResetTransform(furrow::SceneObject* t) {
    if (!t) return;
    // This is the world position, unlike the two local resets below: under an unrotated, unscaled
    // parent at (5, 0, 0) the local position becomes (-5, 0, 0).
    t->setPosition(glm::vec3(0.0f));
    t->setLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    t->setLocalScale(glm::vec3(1.0f));
}

void SetPositionX(furrow::SceneObject* t, float xValue) {
    if (!t) return;
    glm::vec3 p = t->position();
    t->setPosition({xValue, p.y, p.z});
}

void SetPositionY(furrow::SceneObject* t, float yValue) {
    if (!t) return;
    glm::vec3 p = t->position();
    t->setPosition({p.x, yValue, p.z});
}

void SetPositionZ(furrow::SceneObject* t, float zValue) {
    if (!t) return;
    glm::vec3 p = t->position();
    t->setPosition({p.x, p.y, zValue});
}

glm::vec3 NearestPointOnLine(glm::vec3 lineDirection, glm::vec3 point, glm::vec3 pointOnLine, bool isNormalized) {
    glm::vec3 d = lineDirection;
    if (!isNormalized) {
        const float length = glm::length(d);
        // Negating the test also catches a NaN length, which a plain comparison with 0 would let
        // through to the division.
        if (!(length > 0.0f)) return pointOnLine;
        d /= length;
    }
    // d must have length 1 here, which the caller vouches for by passing isNormalized; otherwise
    // the offset is scaled by the squared length. With d (1, 0, 0), pointOnLine (1, 0, 0) and
    // point (4, 3, 0), t is 3 and the result is (4, 0, 0).
    const float t = glm::dot(point - pointOnLine, d);
    return pointOnLine + d * t;
}

void SetTransparency(const furrow::Ref<furrow::ui::Image>& p_image, float p_transparency) {
    furrow::ui::Image* image = p_image.get();
    if (!image) return;
    // Written as given, without clamping.
    image->color.a = p_transparency;
}

}  // namespace game::_ClassExtensions
