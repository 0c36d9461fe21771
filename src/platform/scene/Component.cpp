/*
 * Passes a behaviour's requests on to whoever keeps the state: enabling to its scene, routines to
 * the current RoutineRunner, delayed calls to the Engine.
 */
#include "platform/scene/Component.h"

#include "platform/log/Log.h"
#include "platform/runtime/Engine.h"

namespace furrow {

const std::string& Component::typeName() const {
    static const std::string unknown = "Component";
    return type_ ? type_->name : unknown;
}

void Behaviour::setEnabled(bool on) {
    if (enabled_ == on) return;
    // The flag changes before the scene is told, because the scene reads it to choose between
    // enabling and disabling.
    enabled_ = on;
    if (auto* s = object().scene()) s->onBehaviourEnabledChanged(*this);
}

bool Behaviour::isActiveAndEnabled() const { return enabled_ && object().activeInScene(); }

RoutineHandle Behaviour::startRoutine(Routine routine) {
    return RoutineRunner::current().start(this, std::move(routine));
}

RoutineHandle Behaviour::startRoutine(std::string_view methodName, const Value& arg) {
    // The invoked method hands back no handle here, so the runner's last id is compared around the
    // call: 7 then 8 returns handle 8, while 7 then 7 means nothing was started and gives an empty
    // handle.
    auto before = RoutineRunner::current().lastStarted();
    if (!Engine::get().invoke(*this, methodName, arg)) return {};
    auto after = RoutineRunner::current().lastStarted();
    return after.id != before.id ? after : RoutineHandle{};
}

void Behaviour::stopRoutine(RoutineHandle handle) { RoutineRunner::current().stop(handle); }
void Behaviour::stopAllRoutines() { RoutineRunner::current().stopOwner(this); }

void Behaviour::callLater(std::string_view methodName, float delaySeconds, const Value& arg) {
    Engine::get().callLater(this, methodName, delaySeconds, arg);
}
void Behaviour::cancelCalls(std::string_view methodName) { Engine::get().cancelCalls(this, methodName); }
bool Behaviour::isCallPending(std::string_view methodName) const { return Engine::get().isCallPending(this, methodName); }

namespace detail {
void startRoutineFor(Component* owner, Routine&& routine) {
    // The cast also gives null for a null owner; the routine is then not started.
    auto* b = dynamic_cast<Behaviour*>(owner);
    if (!b) {
        log::error("a routine needs a behaviour to own it");
        return;
    }
    RoutineRunner::current().start(b, std::move(routine));
}
}  // namespace detail

}  // namespace furrow
