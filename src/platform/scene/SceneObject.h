#pragma once
// A scene object: name, tag, layer, active flag, parent and ordered children, a
// transform and components.
//
// Coordinates: +X right, +Y up, +Z forward. Euler angles are in degrees and apply
// roll (Z), then pitch (X), then yaw (Y) about the parent's axes; a positive yaw turns
// forward toward right (clockwise seen from above), a positive pitch tips forward down.
// Distances are in metres.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/scene/Component.h"

namespace furrow {

class Scene;

class SceneObject final : public Object {
public:
    explicit SceneObject(std::string name = "Object");
    ~SceneObject() override;
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void setLayer(int layer) { layer_ = layer; }

    // Active flags: activeSelf is this object's own flag; activeInScene also needs
    // every ancestor active (and the object to be part of a running scene).
    bool activeSelf() const { return activeSelf_; }
    bool activeInScene() const { return activeInScene_; }
    void setActive(bool active);

    // Hierarchy.
    SceneObject* parent() const { return parent_ && !parent_->isSceneRoot_ ? parent_ : nullptr; }
    const std::vector<SceneObject*>& children() const { return childList_; }
    std::size_t childCount() const { return childList_.size(); }
    SceneObject* child(std::size_t index) const { return index < childList_.size() ? childList_[index] : nullptr; }
    // Re-parents under parent (null: a root of the scene). keepWorldPose keeps the world
    // position, rotation and (approximately) scale; otherwise the local values stay.
    void setParent(SceneObject* parent, bool keepWorldPose = true);
    void setAsLastSibling();
    void setAsFirstSibling();
    std::size_t siblingIndex() const;
    // A descendant by relative path ("Body/Wheel"); direct children first match.
    SceneObject* find(std::string_view relativePath) const;
    bool isDescendantOf(const SceneObject* ancestor) const;
    // "/Root/Child/Leaf".
    std::string path() const;
    Scene* scene() const { return scene_; }

    // Transform, local.
    const glm::vec3& localPosition() const { return localPosition_; }
    const glm::quat& localRotation() const { return localRotation_; }
    const glm::vec3& localScale() const { return localScale_; }
    void setLocalPosition(const glm::vec3& p);
    void setLocalRotation(const glm::quat& q);
    void setLocalScale(const glm::vec3& s);
    glm::vec3 localEulerAngles() const;
    void setLocalEulerAngles(const glm::vec3& degrees);
    // Transform, world.
    glm::vec3 position() const;
    glm::quat rotation() const;
    glm::vec3 lossyScale() const;
    glm::vec3 eulerAngles() const;
    void setPosition(const glm::vec3& p);
    void setRotation(const glm::quat& q);
    void setEulerAngles(const glm::vec3& degrees);
    void setPositionAndRotation(const glm::vec3& p, const glm::quat& q);
    const glm::mat4& localToWorld() const;
    glm::mat4 worldToLocal() const;
    glm::vec3 forward() const;
    glm::vec3 right() const;
    glm::vec3 up() const;
    glm::vec3 transformPoint(const glm::vec3& local) const;
    glm::vec3 inverseTransformPoint(const glm::vec3& world) const;
    glm::vec3 transformDirection(const glm::vec3& local) const;
    glm::vec3 inverseTransformDirection(const glm::vec3& world) const;
    void translate(const glm::vec3& delta, bool worldSpace = false);
    void rotate(const glm::vec3& eulerDegrees, bool worldSpace = false);
    void lookAt(const glm::vec3& target, const glm::vec3& worldUp = {0, 1, 0});
    // Bumped whenever this object's world pose may have changed; cheap motion test.
    std::uint32_t poseVersion() const;

    // Components.
    template <class T>
    T* addComponent();
    Component* addComponent(const TypeInfo& type);
    template <class T>
    T* getComponent() const;
    template <class T>
    std::vector<T*> getComponents() const;
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* getComponentInParent() const;
    Component* getComponent(std::string_view typeName) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    bool destroying() const { return destroying_; }
    bool keptAcrossLoads() const { return keepAcrossLoads_; }
    void setKeepAcrossLoads(bool keep) { keepAcrossLoads_ = keep; }

private:
    friend class Scene;
    void markPoseDirty();
    void markDirtyBelow();
    void updateWorld() const;
    void attach(Component* c, const TypeInfo& type);

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInScene_ = false;
    bool live_ = false;          // part of a running scene; lifecycle calls flow
    bool isSceneRoot_ = false;
    bool destroying_ = false;
    bool keepAcrossLoads_ = false;
    Scene* scene_ = nullptr;
    SceneObject* parent_ = nullptr;
    std::vector<SceneObject*> childList_;
    std::vector<std::unique_ptr<SceneObject>> owned_;   // same objects as childList_, any order
    std::vector<std::unique_ptr<Component>> components_;

    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    mutable glm::mat4 world_{1.0f};
    mutable bool worldDirty_ = true;
    mutable std::uint32_t poseVersion_ = 1;
};

// ---------------------------------------------------------------------------------
template <class T>
T* SceneObject::getComponent() const {
    for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T>
std::vector<T*> SceneObject::getComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}

template <class T>
T* SceneObject::getComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInScene_ && live_) return nullptr;
    if (auto* t = getComponent<T>()) return t;
    for (auto* child : childList_) {
        if (!includeInactive && !child->activeSelf_) continue;
        if (auto* t = child->getComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> SceneObject::getComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    auto walk = [&](auto& self, const SceneObject* o) -> void {
        if (!includeInactive && !o->activeSelf_) return;
        for (auto& c : o->components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (auto* child : o->childList_) self(self, child);
    };
    walk(walk, this);
    return out;
}

template <class T>
T* SceneObject::getComponentInParent() const {
    for (const SceneObject* o = this; o && !o->isSceneRoot_; o = o->parent_)
        if (auto* t = o->getComponent<T>()) return t;
    return nullptr;
}

}  // namespace furrow
