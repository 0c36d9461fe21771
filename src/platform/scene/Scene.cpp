/*
 * Owns the object tree under a hidden root and drives the lifecycle of its behaviours. An active
 * behaviour gets awake and onEnable, then waits in pendingStart_ until runPendingStarts() calls
 * start and enters it in the tick lists. Copies are built dormant, adopted, placed and then
 * brought to life. destroy() only queues; runEndOfFrame() does the freeing. Callbacks may change
 * the tree in the middle of a walk, so the loops that run them go by index or through Refs.
 */
#include "platform/scene/Scene.h"

#include <algorithm>
#include <limits>
#include <unordered_map>

#include "platform/log/Log.h"
#include "platform/routine/Routine.h"
#include "platform/runtime/Engine.h"

namespace furrow {

Scene::Scene() : root_(std::make_unique<SceneObject>("")) {
    // The root has to be live and active, since top-level objects derive their own active state
    // from it. The first flag makes destroy() and destroyNow() leave it alone.
    root_->isSceneRoot_ = true;
    root_->scene_ = this;
    root_->live_ = true;
    root_->activeInScene_ = true;
}

Scene::~Scene() { clearAll(); }

const std::vector<SceneObject*>& Scene::roots() const { return root_->childList_; }

void Scene::setIdentity(std::string name, int buildIndex) {
    name_ = std::move(name);
    buildIndex_ = buildIndex;
}

SceneObject* Scene::createObject(std::string name, SceneObject* parent) {
    SceneObject* at = parent ? parent : root_.get();
    auto owned = std::make_unique<SceneObject>(std::move(name));
    SceneObject* o = owned.get();
    o->scene_ = this;
    o->parent_ = at;
    o->live_ = true;
    // A new object is live at once, but starts inactive below a parent that is inactive or still
    // dormant.
    o->activeInScene_ = at->activeInScene_ && at->live_;
    at->owned_.push_back(std::move(owned));
    at->childList_.push_back(o);
    return o;
}

// Takes over a detached tree and gives its objects this scene, but leaves live_ alone, so no
// lifecycle callback runs until bringToLife(). The caller can set the pose in between.
SceneObject* Scene::adoptDormant(std::unique_ptr<SceneObject> root, SceneObject* parent) {
    SceneObject* at = parent ? parent : root_.get();
    SceneObject* o = root.get();
    std::vector<SceneObject*> stack{o};
    while (!stack.empty()) {
        SceneObject* x = stack.back();
        stack.pop_back();
        x->scene_ = this;
        for (auto* c : x->childList_) stack.push_back(c);
    }
    o->parent_ = at;
    at->owned_.push_back(std::move(root));
    at->childList_.push_back(o);
    o->markPoseDirty();
    return o;
}

// Marks the whole tree live before the first callback runs, because onActiveChanged() turns back
// at any object that is not live.
void Scene::bringToLife(SceneObject* root) {
    std::vector<SceneObject*> stack{root};
    while (!stack.empty()) {
        SceneObject* x = stack.back();
        stack.pop_back();
        x->live_ = true;
        for (auto* c : x->childList_) stack.push_back(c);
    }
    onActiveChanged(*root);
}

// ---- activation ----

void Scene::onActiveChanged(SceneObject& object) {
    if (!object.live_) return;
    SceneObject* parent = object.parent_;
    // An object is active when its own flag is set, its parent is active and it is not being
    // destroyed. Children are visited last, so they read the parent's new state and get their
    // callbacks after it.
    bool should = object.activeSelf_ && parent && parent->activeInScene_ && !object.destroying_;
    if (should == object.activeInScene_ && object.childList_.empty()) {
        // Nothing changes below either, unless a behaviour was added while inactive.
        if (!should) return;
    }
    if (should && !object.activeInScene_) activate(object);
    else if (!should && object.activeInScene_) deactivate(object);
    else if (should) {
        // Already active: behaviours added while dormant still need their awake.
        for (std::size_t i = 0; i < object.components_.size(); ++i)
            if (auto* b = dynamic_cast<Behaviour*>(object.components_[i].get())) enableBehaviour(*b);
    }
    // Index loop: a callback may add children.
    for (std::size_t i = 0; i < object.childList_.size(); ++i) onActiveChanged(*object.childList_[i]);
}

void Scene::activate(SceneObject& o) {
    o.activeInScene_ = true;
    // Stops early when a callback has switched the object off; the remaining behaviours get their
    // awake at the next activation.
    for (std::size_t i = 0; i < o.components_.size() && o.activeInScene_; ++i)
        if (auto* b = dynamic_cast<Behaviour*>(o.components_[i].get())) enableBehaviour(*b);
}

void Scene::deactivate(SceneObject& o) {
    // Cleared before the callbacks, so isActiveAndEnabled() is already false inside onDisable.
    o.activeInScene_ = false;
    for (std::size_t i = 0; i < o.components_.size(); ++i) {
        if (auto* b = dynamic_cast<Behaviour*>(o.components_[i].get())) {
            disableBehaviour(*b);
            // disableBehaviour() does not stop routines, so this also ends those of a behaviour
            // that was disabled earlier.
            if (b->routineCount_) RoutineRunner::current().stopOwner(b);
        }
    }
}

// Repeated calls deliver nothing twice: awoken_ guards awake, enableCalled_ guards onEnable and
// startQueued_ guards the queue entry. Each flag is set before its callback, so a nested call from
// inside it does not run it again. A disabled behaviour on an active object still gets awake, but
// stops there.
void Scene::enableBehaviour(Behaviour& b) {
    SceneObject& o = b.object();
    if (!o.live_ || !o.activeInScene_) return;
    if (!b.awoken_) {
        b.awoken_ = true;
        guarded(b, "awake", [&] { b.awake(); });
    }
    // Everything is read again because awake may have disabled the behaviour, deactivated the
    // object or caused a nested call that has already delivered onEnable.
    if (!b.enabled_ || !o.activeInScene_ || b.enableCalled_ || o.destroying_) return;
    b.enableCalled_ = true;
    guarded(b, "onEnable", [&] { b.onEnable(); });
    // onEnable may have switched the behaviour off again, in which case onDisable has been
    // delivered and neither start nor ticks may follow.
    if (!b.enableCalled_) return;
    if (!b.started_) {
        if (!b.startQueued_) {
            b.startQueued_ = true;
            pendingStart_.emplace_back(&b);
        }
    } else {
        // Enabled again after an earlier start: ticking resumes without a second start.
        addTicks(b);
    }
}

// enableCalled_ keeps the callbacks in pairs, so a behaviour that never got onEnable gets no
// onDisable. An entry in pendingStart_ stays behind and is skipped by runPendingStarts().
void Scene::disableBehaviour(Behaviour& b) {
    if (!b.enableCalled_) return;
    b.enableCalled_ = false;
    removeTicks(b);
    guarded(b, "onDisable", [&] { b.onDisable(); });
}

void Scene::onBehaviourEnabledChanged(Behaviour& b) {
    SceneObject& o = b.object();
    // On a dormant or inactive object only the flag changes; activation reads it later.
    if (!o.live_ || !o.activeInScene_) return;
    if (b.enabled_) enableBehaviour(b);
    else disableBehaviour(b);
}

void Scene::componentAdded(Component& c) {
    auto* b = dynamic_cast<Behaviour*>(&c);
    // A behaviour added to an inactive object is left for onActiveChanged() to pick up.
    if (b && c.object().live_ && c.object().activeInScene_) enableBehaviour(*b);
}

void Scene::safeCall(Behaviour& b, const char* callback, void (Behaviour::*fn)()) {
    guarded(b, callback, [&] { (b.*fn)(); });
}

// ---- ticking ----

void Scene::addTicks(Behaviour& b) {
    const TypeInfo& t = b.type();
    // The order must match the list numbers used by runUpdate(), runLateUpdate() and
    // runFixedUpdate(): 0, 1 and 2. An index of -1 means the behaviour is not in that list.
    const bool wants[3] = {t.ticksUpdate, t.ticksLateUpdate, t.ticksFixedUpdate};
    for (int k = 0; k < 3; ++k) {
        if (!wants[k] || b.tickIndex_[k] >= 0) continue;
        b.tickIndex_[k] = static_cast<std::int32_t>(ticks_[k].size());
        ticks_[k].push_back(&b);
    }
}

void Scene::removeTicks(Behaviour& b) {
    for (int k = 0; k < 3; ++k) {
        if (b.tickIndex_[k] < 0) continue;
        // Leaves a hole instead of erasing, because runTickList() may be walking this list and the
        // other behaviours' stored indices must stay right.
        ticks_[k][b.tickIndex_[k]] = nullptr;
        b.tickIndex_[k] = -1;
        ++tickHoles_[k];
    }
}

void Scene::compactTickList(int k) {
    auto& list = ticks_[k];
    // Closes the holes in place and keeps the order: [A, null, B] becomes [A, B], and B's stored
    // index goes from 2 to 1. The write position never passes the read position, so no unread
    // entry is overwritten.
    std::size_t w = 0;
    for (std::size_t r = 0; r < list.size(); ++r) {
        if (!list[r]) continue;
        list[w] = list[r];
        list[w]->tickIndex_[k] = static_cast<std::int32_t>(w);
        ++w;
    }
    list.resize(w);
    tickHoles_[k] = 0;
}

void Scene::runTickList(int k, void (Behaviour::*fn)(), const char* name) {
    ++iterating_[k];
    // The length is fixed up front, so a behaviour added during the pass first ticks in the next
    // one. Access is by index because adding may move the vector's storage.
    const std::size_t n = ticks_[k].size();
    for (std::size_t i = 0; i < n; ++i) {
        Behaviour* b = ticks_[k][i];
        if (!b) continue;
        // A standard exception ends only this behaviour's turn; the others still tick.
        try {
            (b->*fn)();
        } catch (const std::exception& e) {
            log::error(b->typeName(), ".", name, " on ", b->object().path(), " failed: ", e.what());
        }
    }
    --iterating_[k];
    // Compacting moves entries, so it waits until no pass over this list is running. It also needs
    // more than 16 holes making up over a quarter of the list: 20 holes in 100 entries stay (80 is
    // not above 100), 20 in 70 are closed.
    if (!iterating_[k] && tickHoles_[k] > 16 && tickHoles_[k] * 4 > ticks_[k].size()) compactTickList(k);
}

void Scene::runPendingStarts() {
    // The size is read on each turn, so starts queued by a start callback still run in this pass.
    // The Ref gives null for behaviours freed since they were queued.
    for (std::size_t i = 0; i < pendingStart_.size(); ++i) {
        Behaviour* b = pendingStart_[i].get();
        if (!b) continue;
        // Cleared before the test below, so a behaviour that was disabled while waiting can be
        // queued again when it is next enabled.
        b->startQueued_ = false;
        if (b->started_ || !b->enableCalled_) continue;
        b->started_ = true;
        guarded(*b, "start", [&] { b->start(); });
        // start may have disabled its own behaviour, which must then stay out of the tick lists.
        if (b->enableCalled_) addTicks(*b);
    }
    pendingStart_.clear();
}

void Scene::runUpdate() { runTickList(0, &Behaviour::update, "update"); }
void Scene::runLateUpdate() { runTickList(1, &Behaviour::lateUpdate, "lateUpdate"); }
void Scene::runFixedUpdate() { runTickList(2, &Behaviour::fixedUpdate, "fixedUpdate"); }

// ---- copies ----

namespace {
std::unique_ptr<SceneObject> copyTree(const SceneObject& src, std::unordered_map<const Object*, Object*>& map,
                                      std::vector<Component*>& copiedComponents);
}

namespace {
// A dormant deep copy whose references into original point into the copy.
std::unique_ptr<SceneObject> copyRemapped(const SceneObject& original) {
    std::unordered_map<const Object*, Object*> map;
    std::vector<Component*> copied;
    auto tree = copyTree(original, map, copied);
    // References are fixed in a second pass because a field may point at something copied later. A
    // reference to a child inside the original is moved to the child's copy; one to an object
    // outside is not in the map and keeps its target.
    for (Component* c : copied) {
        void* self = c->type().fromComponent(c);
        for (auto& f : c->type().fields)
            f.visitRefs(self, [&](Object*& ref) {
                auto it = map.find(ref);
                if (it != map.end()) ref = it->second;
            });
    }
    return tree;
}
}  // namespace

SceneObject* Scene::instantiate(const SceneObject& original, SceneObject* parent, bool worldPoseStays) {
    // An original without a scene, such as a template, has no world pose to keep, so its local
    // pose is used.
    glm::vec3 wp = original.scene() ? original.position() : original.localPosition();
    glm::quat wr = original.scene() ? original.rotation() : original.localRotation();
    SceneObject* o = adoptDormant(copyRemapped(original), parent);
    // The world pose is set once the copy has its parent and before bringToLife(), so awake
    // already sees the final place. Without it the copied local pose applies relative to the new
    // parent.
    if (worldPoseStays) {
        o->setPosition(wp);
        o->setRotation(wr);
    }
    bringToLife(o);
    return o;
}

SceneObject* Scene::instantiate(const SceneObject& original, const glm::vec3& position, const glm::quat& rotation,
                                SceneObject* parent) {
    // As above, the given pose is in place before the first callback.
    SceneObject* o = adoptDormant(copyRemapped(original), parent);
    o->setPosition(position);
    o->setRotation(rotation);
    bringToLife(o);
    return o;
}

namespace {
// Copies the object, its components and then its children, recording each original and its copy in
// map for copyRemapped(). The tree has no scene yet, so setEnabled() below changes just the flag.
std::unique_ptr<SceneObject> copyTree(const SceneObject& src, std::unordered_map<const Object*, Object*>& map,
                                      std::vector<Component*>& copiedComponents) {
    auto o = std::make_unique<SceneObject>(src.name());
    o->setTag(src.tag());
    o->setLayer(src.layer());
    if (!src.activeSelf()) o->setActive(false);
    o->setLocalPosition(src.localPosition());
    o->setLocalRotation(src.localRotation());
    o->setLocalScale(src.localScale());
    map[&src] = o.get();
    for (auto& c : src.components()) {
        const TypeInfo& t = c->type();
        // A skipped component gets no map entry, so references to it in the copy keep pointing at
        // the original.
        if (!t.create) {
            log::error("cannot copy ", t.name, " on ", src.path(), ": the class cannot be created");
            continue;
        }
        Component* copy = o->addComponent(t);
        if (!copy) continue;
        const void* from = t.fromConstComponent(c.get());
        void* to = t.fromComponent(copy);
        for (auto& f : t.fields) f.copy(from, to);
        if (auto* b = dynamic_cast<const Behaviour*>(c.get())) static_cast<Behaviour*>(copy)->setEnabled(b->enabled());
        map[c.get()] = copy;
        copiedComponents.push_back(copy);
    }
    for (auto* child : src.children()) {
        auto cc = copyTree(*child, map, copiedComponents);
        SceneObject* raw = cc.get();
        // Dormant trees are linked by hand; the scene adopts the whole tree later.
        Scene::linkDormantChild(*o, std::move(cc));
        (void)raw;
    }
    return o;
}
}  // namespace

// Links directly because createObject() would make the child live. The raw pointer is stored
// before the move empties child.
void Scene::linkDormantChild(SceneObject& parent, std::unique_ptr<SceneObject> child) {
    child->parent_ = &parent;
    parent.childList_.push_back(child.get());
    parent.owned_.push_back(std::move(child));
}

// ---- destruction ----

void Scene::destroy(SceneObject* object, float delaySeconds) {
    if (!object || object->isSceneRoot_) return;
    // Minus infinity makes the entry due at the next runEndOfFrame(), whatever the time. A delay
    // counts from the engine clock, or from the last end of frame when there is no engine: 2
    // seconds asked for at time 10 fall due at the first end of frame at 12 or later.
    double due = delaySeconds > 0 ? lastScaledTime_ + delaySeconds : -std::numeric_limits<double>::infinity();
    if (delaySeconds > 0 && Engine::exists()) due = Engine::get().clock().time + delaySeconds;
    pendingDestroy_.push_back({object, nullptr, due});
}

void Scene::destroy(Component* component, float delaySeconds) {
    if (!component) return;
    double due = -std::numeric_limits<double>::infinity();
    if (delaySeconds > 0) due = (Engine::exists() ? Engine::get().clock().time : lastScaledTime_) + delaySeconds;
    pendingDestroy_.push_back({nullptr, component, due});
}

// The mark goes on the topmost ancestor, the only level where clearRoots() tests it, so the whole
// tree is kept and not just this object.
void Scene::keepAcrossLoads(SceneObject* object) {
    if (!object) return;
    while (object->parent()) object = object->parent();
    object->keepAcrossLoads_ = true;
}

void Scene::runEndOfFrame(double scaledTime) {
    lastScaledTime_ = scaledTime;
    // Destroying may queue more destruction (onDestroy): loop until settled.
    for (int round = 0; round < 16; ++round) {
        // The queue is split before anything is destroyed, since callbacks may add to it. The
        // limit of 16 rounds ends a chain in which each onDestroy queues another destruction; what
        // remains waits for the next call.
        std::vector<PendingDestroy> due, later;
        for (auto& p : pendingDestroy_) (p.dueTime <= scaledTime ? due : later).push_back(p);
        pendingDestroy_ = std::move(later);
        if (due.empty()) break;
        for (auto& p : due) {
            // An object queued twice, or already freed along with its parent, reads as null here
            // and is passed over.
            if (auto* o = p.object.get()) destroyNow(o);
            else if (auto* c = p.component.get()) destroyComponentNow(c);
        }
    }
}

// Marks the whole subtree, deactivates it, then delivers onDestroy, so every onDisable comes
// before the first onDestroy. The mark keeps callbacks from activating the objects again. With
// detach false nothing is freed or unlinked, and the caller has to do both, as clearRoots() does.
void Scene::destroyNow(SceneObject* object, bool detach) {
    if (!object || object->isSceneRoot_) return;
    // Collect the subtree first: callbacks below must not see a half-freed tree.
    std::vector<SceneObject*> all;
    std::vector<SceneObject*> stack{object};
    while (!stack.empty()) {
        SceneObject* x = stack.back();
        stack.pop_back();
        all.push_back(x);
        x->destroying_ = true;
        for (auto* c : x->childList_) stack.push_back(c);
    }
    // Callbacks run in both loops below, so each object is looked up again through a Ref before
    // use.
    std::vector<Ref<SceneObject>> refs(all.begin(), all.end());
    for (auto& r : refs) {
        SceneObject* x = r.get();
        if (!x) continue;
        if (x->activeInScene_) deactivate(*x);
    }
    for (auto& r : refs) {
        SceneObject* x = r.get();
        if (!x) continue;
        for (std::size_t i = 0; i < x->components_.size(); ++i) {
            auto* b = dynamic_cast<Behaviour*>(x->components_[i].get());
            if (!b) continue;
            removeTicks(*b);
            if (b->routineCount_) RoutineRunner::current().stopOwner(b);
            // A behaviour that never had awake gets no onDestroy.
            if (b->awoken_) guarded(*b, "onDestroy", [&] { b->onDestroy(); });
        }
    }
    SceneObject* o = refs.front().get();
    if (!o || !detach) return;
    SceneObject* parent = o->parent_;
    if (!parent) return;
    auto& list = parent->childList_;
    list.erase(std::remove(list.begin(), list.end(), o), list.end());
    auto& own = parent->owned_;
    auto it = std::find_if(own.begin(), own.end(), [&](auto& p) { return p.get() == o; });
    if (it != own.end()) {
        // Moved out of the parent's list before it is freed, so destructors running now find the
        // parent already without it.
        std::unique_ptr<SceneObject> dying = std::move(*it);
        own.erase(it);
        dying.reset();
    }
}

void Scene::destroyComponentNow(Component* component) {
    SceneObject& o = component->object();
    if (auto* b = dynamic_cast<Behaviour*>(component)) {
        disableBehaviour(*b);
        removeTicks(*b);
        if (b->routineCount_) RoutineRunner::current().stopOwner(b);
        if (b->awoken_) guarded(*b, "onDestroy", [&] { b->onDestroy(); });
    }
    auto& list = o.components_;
    // Searched for after the callbacks, because they may add components and so move the vector's
    // contents.
    auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == component; });
    if (it != list.end()) list.erase(it);
}

void Scene::clearForLoad() { clearRoots(false); }

void Scene::clearAll() {
    // The queues are emptied afterwards because the callbacks run here can still add to them.
    clearRoots(true);
    pendingDestroy_.clear();
    pendingStart_.clear();
    for (auto& t : ticks_) t.clear();
}

void Scene::clearRoots(bool includeKept) {
    // Callbacks first for every doomed root, then one pass frees them: erasing roots one
    // by one would cost the square of their number.
    std::vector<Ref<SceneObject>> doomed;
    for (auto* r : root_->childList_)
        if (includeKept || !r->keepAcrossLoads_) doomed.emplace_back(r);
    for (auto& r : doomed)
        if (auto* o = r.get()) destroyNow(o, false);
    auto& list = root_->childList_;
    // childList_ has to be filtered first: the test reads destroying_ through raw pointers, and
    // erasing from owned_ below frees those objects.
    list.erase(std::remove_if(list.begin(), list.end(), [](SceneObject* o) { return o->destroying_; }), list.end());
    auto& own = root_->owned_;
    own.erase(std::remove_if(own.begin(), own.end(), [](auto& o) { return o->destroying_; }), own.end());
    // Drops entries whose target has just been freed; delayed ones for kept objects stay.
    pendingDestroy_.erase(std::remove_if(pendingDestroy_.begin(), pendingDestroy_.end(),
                                         [](const PendingDestroy& p) { return !p.object.get() && !p.component.get(); }),
                          pendingDestroy_.end());
}

// ---- queries ----

SceneObject* Scene::find(std::string_view path) const {
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    if (path.empty()) return nullptr;
    // "A/B/C" splits into "A" and "B/C". Without a slash, first takes the whole path and rest is
    // empty.
    auto slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    for (auto* r : root_->childList_) {
        if (r->name_ != first) continue;
        if (rest.empty()) return r;
        // Roots may share a name, so a miss below one does not end the search: "A/B" is still
        // found under a second root "A".
        if (auto* f = r->find(rest)) return f;
    }
    return nullptr;
}

SceneObject* Scene::findWithTag(std::string_view tag) const {
    SceneObject* found = nullptr;
    // Pushed in reverse so that the first root is popped first: parents come before children and
    // siblings in their order. An inactive object is skipped with its subtree, as nothing below it
    // can be active.
    std::vector<SceneObject*> stack(root_->childList_.rbegin(), root_->childList_.rend());
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        if (!o->activeInScene_) continue;
        if (o->tag_ == tag) return o;
        for (auto it = o->childList_.rbegin(); it != o->childList_.rend(); ++it) stack.push_back(*it);
    }
    return found;
}

std::vector<SceneObject*> Scene::findAllWithTag(std::string_view tag) const {
    std::vector<SceneObject*> out;
    forEachObject([&](SceneObject& o) {
        if (o.activeInScene_ && o.tag_ == tag) out.push_back(&o);
    });
    return out;
}

// Visits inactive objects too, parent before child. The stack holds raw pointers, so fn must not
// free objects. Children are read after fn returns, so any it adds to the current object are
// visited as well.
void Scene::forEachObject(const std::function<void(SceneObject&)>& fn) const {
    std::vector<SceneObject*> stack(root_->childList_.rbegin(), root_->childList_.rend());
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        fn(*o);
        for (auto it = o->childList_.rbegin(); it != o->childList_.rend(); ++it) stack.push_back(*it);
    }
}

// Inactive objects count; the hidden root does not.
std::size_t Scene::objectCount() const {
    std::size_t n = 0;
    forEachObject([&](SceneObject&) { ++n; });
    return n;
}

}  // namespace furrow
