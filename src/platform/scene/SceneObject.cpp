/*
 * Keeps the tree of scene objects with their transforms and components. Local position, rotation
 * and scale are the stored state; the world matrix is a cache that a change marks dirty and the
 * next read rebuilds, parents first. World setters convert through the parent and end in the local
 * setters, which refuse non-finite values and mark the subtree. Scene roots hang under a hidden
 * holder object that owns them, and the pose and path walks stop short of it.
 */
#include "platform/scene/SceneObject.h"

#include <algorithm>
#include <cmath>
#include <glm/gtx/euler_angles.hpp>
#include <glm/gtx/matrix_decompose.hpp>

#include "platform/log/Log.h"
#include "platform/scene/Scene.h"
#include "platform/scene/TypeRegistry.h"

namespace furrow {
namespace {
bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool finite(const glm::quat& q) { return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w); }

glm::quat fromEuler(const glm::vec3& degrees) {
    glm::vec3 r = glm::radians(degrees);
    // The vector is (pitch, yaw, roll) but glm takes yaw first, hence y, x, z. (0, 90, 0) turns +Z
    // to +X.
    return glm::quat_cast(glm::eulerAngleYXZ(r.y, r.x, r.z));
}

// Gives angles in [0, 360), so a yaw of -90 comes back as 270.
glm::vec3 toEuler(const glm::quat& q) {
    float y, x, z;
    glm::extractEulerAngleYXZ(glm::mat4_cast(q), y, x, z);
    glm::vec3 d = glm::degrees(glm::vec3(x, y, z));
    for (int i = 0; i < 3; ++i) {
        if (d[i] < 0) d[i] += 360.0f;
        // A tiny negative such as -1e-6 plus 360 rounds to exactly 360 in float; this brings it
        // back to 0.
        if (d[i] >= 360.0f) d[i] -= 360.0f;
    }
    return d;
}
}  // namespace

SceneObject::SceneObject(std::string name) : name_(std::move(name)) {}

SceneObject::~SceneObject() {
    // Children first, then components, so a component never outlives its object.
    childList_.clear();
    // Left to the language, members would go in reverse order of declaration, components before
    // children. The raw list is emptied first so that it never points at deleted children.
    owned_.clear();
    components_.clear();
}

void SceneObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    if (scene_) scene_->onActiveChanged(*this);
}

// Moves ownership from the old parent to the new one, as its last child. An object without a
// parent_ is refused, even with a valid target, because no owner holds the pointer to move.
// Passing the current parent changes nothing, not even the sibling order.
void SceneObject::setParent(SceneObject* newParent, bool keepWorldPose) {
    SceneObject* target = newParent;
    if (!target) {
        if (!scene_) {
            log::warn("cannot move ", path(), " to the root: it is not in a scene");
            return;
        }
        target = scene_->rootHolder();
    }
    if (target == parent_) return;
    // A cycle would cut the subtree off from the root and make the upward walks endless.
    if (target == this || target->isDescendantOf(this)) {
        log::warn("cannot parent ", path(), " under its own descendant ", target->path());
        return;
    }
    // Read before unlinking, since all three are computed through the old parent chain.
    glm::vec3 wp = position();
    glm::quat wr = rotation();
    glm::vec3 ws = lossyScale();

    std::unique_ptr<SceneObject> self;
    if (parent_) {
        auto& own = parent_->owned_;
        auto it = std::find_if(own.begin(), own.end(), [&](auto& p) { return p.get() == this; });
        // The pointer is moved out before the erase, which would otherwise delete this object.
        self = std::move(*it);
        own.erase(it);
        auto& list = parent_->childList_;
        list.erase(std::find(list.begin(), list.end(), this));
    } else {
        log::warn("cannot re-parent ", name_, ": it is not part of a scene yet");
        return;
    }
    parent_ = target;
    target->owned_.push_back(std::move(self));
    target->childList_.push_back(this);
    // parent_ must already be the new parent here, because the setters convert through it.
    if (keepWorldPose) {
        setPosition(wp);
        setRotation(wr);
        glm::vec3 ps = target->lossyScale();
        // A world scale of 2 under a parent scale of 4 gives a local 0.5. A zero parent axis
        // cannot be divided by, so the world value is stored there.
        setLocalScale({ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y, ps.z != 0 ? ws.z / ps.z : ws.z});
    }
    // Needed when the local values were kept: they are unchanged, yet the world pose now follows
    // another parent.
    markPoseDirty();
    if (scene_ && live_) scene_->onActiveChanged(*this);
}

// Reorders childList_ alone; owned_ has no meaningful order, and the pose does not change.
void SceneObject::setAsLastSibling() {
    if (!parent_) return;
    auto& list = parent_->childList_;
    list.erase(std::find(list.begin(), list.end(), this));
    list.push_back(this);
}

void SceneObject::setAsFirstSibling() {
    if (!parent_) return;
    auto& list = parent_->childList_;
    list.erase(std::find(list.begin(), list.end(), this));
    list.insert(list.begin(), this);
}

std::size_t SceneObject::siblingIndex() const {
    if (!parent_) return 0;
    auto& list = parent_->childList_;
    return static_cast<std::size_t>(std::find(list.begin(), list.end(), this) - list.begin());
}

// An empty path gives this object, and empty or "." parts are skipped. There is no backtracking:
// with two children named "Body" of which only the second has a "Wheel", "Body/Wheel" gives null.
SceneObject* SceneObject::find(std::string_view relativePath) const {
    const SceneObject* at = this;
    while (!relativePath.empty()) {
        auto slash = relativePath.find('/');
        std::string_view part = relativePath.substr(0, slash);
        relativePath = slash == std::string_view::npos ? std::string_view{} : relativePath.substr(slash + 1);
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (!at->parent_) return nullptr;
            at = at->parent_;
            continue;
        }
        const SceneObject* next = nullptr;
        for (auto* c : at->childList_)
            if (c->name_ == part) { next = c; break; }
        if (!next) return nullptr;
        at = next;
    }
    return const_cast<SceneObject*>(at);
}

// An object is not its own descendant, so setParent tests that case separately.
bool SceneObject::isDescendantOf(const SceneObject* ancestor) const {
    for (const SceneObject* o = parent_; o; o = o->parent_)
        if (o == ancestor) return true;
    return false;
}

std::string SceneObject::path() const {
    std::vector<const SceneObject*> chain;
    for (const SceneObject* o = this; o && !o->isSceneRoot_; o = o->parent_) chain.push_back(o);
    std::string out;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        out += '/';
        out += (*it)->name_;
    }
    return out.empty() ? "/" : out;
}

// ---- transform ----

void SceneObject::markPoseDirty() {
    // Unlike markDirtyBelow, this goes on to the children even if the object was dirty already, so
    // their versions move too.
    ++poseVersion_;
    worldDirty_ = true;
    for (auto* c : childList_) c->markDirtyBelow();
}

// A dirty object's subtree is dirty already (cleaning runs top-down), so the walk stops
// there; the version still moves so motion is seen.
void SceneObject::markDirtyBelow() {
    ++poseVersion_;
    if (worldDirty_) return;
    worldDirty_ = true;
    for (auto* c : childList_) c->markDirtyBelow();
}

void SceneObject::updateWorld() const {
    if (!worldDirty_) return;
    // Scale applies first, then rotation, then translation: with scale 2 and position (5, 0, 0),
    // the local point (1, 0, 0) lands at x = 7.
    glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                      glm::scale(glm::mat4(1.0f), localScale_);
    // Asking the parent for its matrix cleans the ancestors first, which keeps the rule that
    // markDirtyBelow relies on to stop early.
    if (parent_ && !parent_->isSceneRoot_) world_ = parent_->localToWorld() * local;
    else world_ = local;
    worldDirty_ = false;
}

std::uint32_t SceneObject::poseVersion() const { return poseVersion_; }

// A NaN let in here would spread to the world matrices of the whole subtree, so the old value
// stays.
void SceneObject::setLocalPosition(const glm::vec3& p) {
    if (!finite(p)) {
        log::warn("ignored a non-finite position for ", path());
        return;
    }
    localPosition_ = p;
    markPoseDirty();
}

void SceneObject::setLocalRotation(const glm::quat& q) {
    if (!finite(q)) {
        log::warn("ignored a non-finite rotation for ", path());
        return;
    }
    localRotation_ = glm::normalize(q);
    markPoseDirty();
}

void SceneObject::setLocalScale(const glm::vec3& s) {
    if (!finite(s)) {
        log::warn("ignored a non-finite scale for ", path());
        return;
    }
    localScale_ = s;
    markPoseDirty();
}

glm::vec3 SceneObject::localEulerAngles() const { return toEuler(localRotation_); }
void SceneObject::setLocalEulerAngles(const glm::vec3& d) { setLocalRotation(fromEuler(d)); }

const glm::mat4& SceneObject::localToWorld() const {
    updateWorld();
    return world_;
}

glm::mat4 SceneObject::worldToLocal() const { return glm::inverse(localToWorld()); }

glm::vec3 SceneObject::position() const { return glm::vec3(localToWorld()[3]); }

// Multiplies the local rotations up the chain instead of taking the matrix apart, so scale cannot
// distort the result.
glm::quat SceneObject::rotation() const {
    glm::quat q = localRotation_;
    for (const SceneObject* p = parent_; p && !p->isSceneRoot_; p = p->parent_) q = p->localRotation_ * q;
    return q;
}

// Ignores rotation between levels: under a parent scaled (2, 1, 1), a child yawed by 90 degrees is
// really stretched along its own Z, but this still reports X.
glm::vec3 SceneObject::lossyScale() const {
    glm::vec3 s = localScale_;
    for (const SceneObject* p = parent_; p && !p->isSceneRoot_; p = p->parent_) s *= p->localScale_;
    return s;
}

glm::vec3 SceneObject::eulerAngles() const { return toEuler(rotation()); }

void SceneObject::setPosition(const glm::vec3& p) {
    if (parent_ && !parent_->isSceneRoot_) setLocalPosition(glm::vec3(parent_->worldToLocal() * glm::vec4(p, 1.0f)));
    else setLocalPosition(p);
}

void SceneObject::setRotation(const glm::quat& q) {
    // Undoes rotation(), which puts the parent's rotation on the left.
    if (parent_ && !parent_->isSceneRoot_) setLocalRotation(glm::inverse(parent_->rotation()) * q);
    else setLocalRotation(q);
}

void SceneObject::setEulerAngles(const glm::vec3& d) { setRotation(fromEuler(d)); }

void SceneObject::setPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
    setPosition(p);
    setRotation(q);
}

glm::vec3 SceneObject::forward() const { return glm::normalize(rotation() * glm::vec3(0, 0, 1)); }
glm::vec3 SceneObject::right() const { return glm::normalize(rotation() * glm::vec3(1, 0, 0)); }
glm::vec3 SceneObject::up() const { return glm::normalize(rotation() * glm::vec3(0, 1, 0)); }

glm::vec3 SceneObject::transformPoint(const glm::vec3& local) const { return glm::vec3(localToWorld() * glm::vec4(local, 1.0f)); }
glm::vec3 SceneObject::inverseTransformPoint(const glm::vec3& world) const { return glm::vec3(worldToLocal() * glm::vec4(world, 1.0f)); }
// Directions are only rotated, so they keep their length; points also take scale and position.
glm::vec3 SceneObject::transformDirection(const glm::vec3& local) const { return rotation() * local; }
glm::vec3 SceneObject::inverseTransformDirection(const glm::vec3& world) const { return glm::inverse(rotation()) * world; }

void SceneObject::translate(const glm::vec3& delta, bool worldSpace) {
    // A local delta is rotated but not scaled, so the distance moved is in world units.
    setPosition(position() + (worldSpace ? delta : rotation() * delta));
}

void SceneObject::rotate(const glm::vec3& eulerDegrees, bool worldSpace) {
    glm::quat r = fromEuler(eulerDegrees);
    // Multiplying on the left turns about the world axes, on the right about the object's own.
    if (worldSpace) setRotation(r * rotation());
    else setLocalRotation(localRotation_ * r);
}

void SceneObject::lookAt(const glm::vec3& target, const glm::vec3& worldUp) {
    glm::vec3 dir = target - position();
    // A target at the object's own position gives no direction to normalize; the rotation stays.
    if (glm::length(dir) < 1e-6f) return;
    dir = glm::normalize(dir);
    // Within about 2.6 degrees of worldUp the cross product for the side axis nearly vanishes, so
    // another up vector is used.
    glm::vec3 upv = std::abs(glm::dot(dir, glm::normalize(worldUp))) > 0.999f ? glm::vec3(0, 0, 1) : worldUp;
    // quatLookAtLH: +Z forward, +Y up, as this engine's convention.
    setRotation(glm::quatLookAtLH(dir, upv));
}

// ---- components ----

void SceneObject::attach(Component* c, const TypeInfo& type) {
    // Takes ownership of c. The object and type are set before the scene hears of the component,
    // but after its constructor has run.
    c->object_ = this;
    c->type_ = &type;
    components_.emplace_back(c);
    if (scene_) scene_->componentAdded(*c);
}

Component* SceneObject::addComponent(const TypeInfo& type) {
    if (!type.create) {
        log::error("cannot add ", type.name, " to ", path(), ": not a component class");
        return nullptr;
    }
    auto c = type.create();
    Component* raw = c.release();
    attach(raw, type);
    return raw;
}

// Compares names, whereas the template overloads use dynamic_cast and so also find derived
// classes.
Component* SceneObject::getComponent(std::string_view typeName) const {
    for (auto& c : components_)
        if (c->typeName() == typeName) return c.get();
    return nullptr;
}

}  // namespace furrow
