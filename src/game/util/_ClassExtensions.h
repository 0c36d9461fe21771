#pragma once
// Stateless helpers on scene objects, their transforms and image widgets. Each takes
// the thing it works on first. Transform arguments are scene objects (an object is
// its own transform here).
#include <cstdint>
#include <string_view>

#include <glm/glm.hpp>

#include "platform/scene/Object.h"

namespace furrow {
class Component;
class SceneObject;
namespace ui {
class Image;
}
}  // namespace furrow

namespace game::_ClassExtensions {

template <class T>
void My_Print(const T& message) {}

// A plain reference test: only an empty pointer is null. A pointer to an object that
// was destroyed counts as not null (it is never dereferenced here).
bool IsNull(const furrow::SceneObject* g);
bool IsNull(const furrow::Component* c);

// Exact, case-sensitive; false for an empty object.
bool CompareName(const furrow::SceneObject* g, std::string_view name);

// g keeps its world position, rotation and scale. A null parent makes g a root.
void SetParent(furrow::SceneObject* g, furrow::SceneObject* parent);
// The direct children are listed first, then acted on, so the changing child list
// cannot disturb the walk. Destruction is deferred to the end of the frame.
void DestroyChildren(furrow::SceneObject* parent);
void MoveChildren(furrow::SceneObject* from, furrow::SceneObject* to);

// Bit i set when layer i collides with `layer` in the physics layer matrix; -1 for
// `layer` takes the object's own layer. A layer outside 0..31 gives 0 with a warning.
std::int32_t GetLayerCollisionMask(const furrow::SceneObject* sceneObject, std::int32_t layer);

// World position at the origin; rotation and scale reset relative to the parent.
void ResetTransform(furrow::SceneObject* t);
// Each sets one world coordinate and keeps the other two.
void SetPositionX(furrow::SceneObject* t, float xValue);
void SetPositionY(furrow::SceneObject* t, float yValue);
void SetPositionZ(furrow::SceneObject* t, float zValue);

// The point of the line through pointOnLine along lineDirection nearest to point.
// A zero direction has no line to project on: the result is pointOnLine.
glm::vec3 NearestPointOnLine(glm::vec3 lineDirection, glm::vec3 point, glm::vec3 pointOnLine, bool isNormalized);

// Alpha only; red, green and blue stay. Nothing for an empty or destroyed image.
void SetTransparency(const furrow::Ref<furrow::ui::Image>& p_image, float p_transparency);

}  // namespace game::_ClassExtensions
