#pragma once
// The running scene: its objects, their lifecycle, the tick lists and deferred
// destruction. One Scene lives as long as the engine; loading another scene file
// replaces its objects, except those kept across loads.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/SceneObject.h"
#include "platform/log/Log.h"
#include "platform/scene/TypeRegistry.h"

namespace furrow {

class Scene {
public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }

    // A new, empty object at the root (or under parent), live at once.
    SceneObject* createObject(std::string name, SceneObject* parent = nullptr);
    // A deep copy of original: objects, components and bound field values; references
    // that point inside original point into the copy. The copy is placed under parent
    // (null: root) with original's world pose, or local pose when worldPoseStays is
    // false. Its behaviours get awake/onEnable at once when the copy is active.
    SceneObject* instantiate(const SceneObject& original, SceneObject* parent = nullptr, bool worldPoseStays = true);
    SceneObject* instantiate(const SceneObject& original, const glm::vec3& position, const glm::quat& rotation,
                             SceneObject* parent = nullptr);

    // Deferred to the end of the frame (or after delaySeconds of scaled time).
    void destroy(SceneObject* object, float delaySeconds = 0.0f);
    void destroy(Component* component, float delaySeconds = 0.0f);
    void keepAcrossLoads(SceneObject* object);

    const std::vector<SceneObject*>& roots() const;
    // The hidden object every root hangs under; not part of any path.
    SceneObject* rootHolder() const { return root_.get(); }
    // Absolute ("/A/B") or root-relative ("A/B") path; inactive objects included.
    SceneObject* find(std::string_view path) const;
    // First active object with the tag / every active object with it.
    SceneObject* findWithTag(std::string_view tag) const;
    std::vector<SceneObject*> findAllWithTag(std::string_view tag) const;
    template <class T>
    T* findObjectOfType(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> findObjectsOfType(bool includeInactive = false) const;
    // Calls fn for every object, parent before child, in scene order.
    void forEachObject(const std::function<void(SceneObject&)>& fn) const;
    std::size_t objectCount() const;

    // ---- driven by the engine's frame loop ----
    void runPendingStarts();
    void runUpdate();
    void runLateUpdate();
    void runFixedUpdate();
    void runEndOfFrame(double scaledTime);
    // Brings a tree built dormant (by a scene file or a copy) to life: awake and
    // onEnable for the active part, start queued.
    void bringToLife(SceneObject* root);
    // Attaches a dormant tree without lifecycle calls; bringToLife follows.
    SceneObject* adoptDormant(std::unique_ptr<SceneObject> root, SceneObject* parent);
    void setIdentity(std::string name, int buildIndex);
    // Destroys every object not kept across loads, at once (scene change).
    void clearForLoad();
    // Destroys everything at once (engine shutdown).
    void clearAll();

    // Lifecycle helpers used by SceneObject and Behaviour.
    void onActiveChanged(SceneObject& object);
    void onBehaviourEnabledChanged(Behaviour& behaviour);
    void componentAdded(Component& component);
    // Links a child into a dormant tree (copies and scene files build trees this way).
    static void linkDormantChild(SceneObject& parent, std::unique_ptr<SceneObject> child);
    static void safeCall(Behaviour& b, const char* callback, void (Behaviour::*fn)());
    template <class Fn>
    static void guarded(Behaviour& b, const char* callback, Fn&& fn);

private:
    struct PendingDestroy {
        Ref<SceneObject> object;
        Ref<Component> component;
        double dueTime;
    };
    void activate(SceneObject& o);
    void deactivate(SceneObject& o);
    void enableBehaviour(Behaviour& b);
    void disableBehaviour(Behaviour& b);
    void addTicks(Behaviour& b);
    void removeTicks(Behaviour& b);
    void destroyNow(SceneObject* object, bool detach = true);
    void clearRoots(bool includeKept);
    void destroyComponentNow(Component* component);
    void runTickList(int which, void (Behaviour::*fn)(), const char* name);
    void compactTickList(int which);

    std::string name_;
    int buildIndex_ = -1;
    std::unique_ptr<SceneObject> root_;
    std::vector<Behaviour*> ticks_[3];   // update, late update, fixed update
    std::size_t tickHoles_[3] = {0, 0, 0};
    int iterating_[3] = {0, 0, 0};
    std::vector<Ref<Behaviour>> pendingStart_;
    std::vector<PendingDestroy> pendingDestroy_;
    double lastScaledTime_ = 0.0;
};

// ---------------------------------------------------------------------------------
template <class Fn>
void Scene::guarded(Behaviour& b, const char* callback, Fn&& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        log::error(b.typeName(), ".", callback, " on ", b.object().path(), " failed: ", e.what());
    }
}

template <class T>
T* Scene::findObjectOfType(bool includeInactive) const {
    T* found = nullptr;
    std::vector<const SceneObject*> stack(roots().rbegin(), roots().rend());
    while (!stack.empty() && !found) {
        const SceneObject* o = stack.back();
        stack.pop_back();
        if (!includeInactive && !o->activeInScene()) continue;
        if (auto* t = o->getComponent<T>()) {
            if (!includeInactive) {
                if constexpr (std::is_base_of_v<Behaviour, T>) {
                    if (!static_cast<Behaviour*>(t)->enabled()) t = nullptr;
                }
            }
            if (t) found = t;
        }
        for (auto it = o->children().rbegin(); it != o->children().rend(); ++it) stack.push_back(*it);
    }
    return found;
}

template <class T>
std::vector<T*> Scene::findObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    forEachObject([&](SceneObject& o) {
        if (!includeInactive && !o.activeInScene()) return;
        for (auto* t : o.getComponents<T>()) out.push_back(t);
    });
    return out;
}

}  // namespace furrow
