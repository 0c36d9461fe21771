#pragma once
// Components and behaviours: the lifecycle contract.
//
// A Component belongs to exactly one SceneObject for its whole life. A Behaviour is a
// component with an enabled flag and lifecycle callbacks. The engine calls them on the
// main thread, in this contract:
//
// - awake(): once, the first time the object is active in the scene. Scene data has
//   been bound and every object of the same load exists, with references resolved;
//   siblings may not have had their own awake yet.
// - onEnable(): after awake, and each time the behaviour becomes enabled on an active
//   object. Objects created or activated in the middle of a frame get awake and
//   onEnable at once, so a message sent to a fresh copy reaches an awoken behaviour.
// - start(): once, before the first update, in the frame's start pass; every object
//   loaded with it has had awake by then.
// - fixedUpdate(), update(), lateUpdate(): only for behaviours whose class overrides
//   them (ticking is opt-in), only while enabled on an active object, only after start.
// - onTriggerEnter/Exit(other): after the fixed step in which the contact began or
//   ended, on behaviours of both objects of the pair (and of the object carrying the
//   body when it is an ancestor).
// - onDisable(): when the behaviour or its object stops being enabled and active;
//   the object's routines stop at deactivation.
// - onDestroy(): at the end of the frame of the destruction (or after its delay), for
//   behaviours that had awake.
//
// Objects are walked parent before child, components in their order on the object.
// A callback may create, activate, deactivate and destroy objects; destruction and
// scene loads take effect at the end of the frame.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/scene/Object.h"
#include "platform/scene/Value.h"

namespace furrow {

class SceneObject;
class Scene;
class Collider;
class Routine;
struct TypeInfo;

class Component : public Object {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    ~Component() override = default;

    SceneObject& object() const { return *object_; }
    const TypeInfo& type() const { return *type_; }
    const std::string& typeName() const;

private:
    friend class SceneObject;
    friend class Scene;
    SceneObject* object_ = nullptr;
    const TypeInfo* type_ = nullptr;
};

struct RoutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

class Behaviour : public Component {
public:
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void fixedUpdate() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onTriggerEnter(Collider& other) {}
    virtual void onTriggerExit(Collider& other) {}

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    // Enabled, and its object active in the scene.
    bool isActiveAndEnabled() const;

    // Routines run until they finish, are stopped, or the object is deactivated or
    // destroyed. The routine runs at once up to its first wait.
    RoutineHandle startRoutine(Routine routine);
    // Starts a bound method that returns a Routine, by name.
    RoutineHandle startRoutine(std::string_view methodName, const Value& arg = {});
    void stopRoutine(RoutineHandle handle);
    void stopAllRoutines();

    // Delayed calls by method name, in scaled time; cancellable.
    void callLater(std::string_view methodName, float delaySeconds, const Value& arg = {});
    void cancelCalls(std::string_view methodName = {});
    bool isCallPending(std::string_view methodName = {}) const;

    // Lifecycle bookkeeping, owned by the scene.
    bool awoken() const { return awoken_; }
    bool started() const { return started_; }

private:
    friend class Scene;
    friend class RoutineRunner;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool enableCalled_ = false;   // onEnable delivered and onDisable not yet
    std::int32_t tickIndex_[3] = {-1, -1, -1};
    std::uint32_t routineCount_ = 0;
};

}  // namespace furrow
