/*
 * Runs the pulsing button hint and the info panel switch. The first instance to start takes a
 * shared slot in GameState, and the static functions forward to whichever instance holds it.
 * Starting a pulse stores its effect in m_Effect, which both stop calls then disable.
 */
#include "game/guidance/DetectionMine.h"

#include "game/core/GameState.h"
#include "game/util/GrowAndShrink.h"
#include "platform/anim/StateAnimator.h"

namespace game {

void DetectionMine::bind(furrow::Binder<DetectionMine>& b) {
    // StartBlinking is overloaded, so the cast is needed to pick the one-argument form for
    // binding.
    b.field("m_Buttons", &DetectionMine::m_Buttons)
     .field("Arrow_Pos", &DetectionMine::Arrow_Pos)
     .field("m_Effect", &DetectionMine::m_Effect)
     .field("Info", &DetectionMine::Info)
     .method("StartBlinking", static_cast<void (DetectionMine::*)(furrow::SceneObject*)>(&DetectionMine::StartBlinking))
     .method("StopBlinking", &DetectionMine::StopBlinking)
     .method("ButtonCLicked", &DetectionMine::ButtonCLicked)
     .method("OnInfoClick", &DetectionMine::OnInfoClick)
     .method("OnInfoClickexit", &DetectionMine::OnInfoClickexit);
}

void DetectionMine::start() {
    // The reference aliases the slot in GameState, so assigning to it registers this instance. An
    // occupied slot is left alone.
    if (auto& first = GameState::get().running<DetectionMine>(); !first) first = this;
}

void DetectionMine::onDisable() {
    // Only the registered instance gives up the place; a second one going away must
    // not leave the scene without its hint.
    if (auto& first = GameState::get().running<DetectionMine>(); first.get() == this) first = nullptr;
}

// Both checks come before any change, so a rejected button keeps its animator and m_Effect still
// points at the earlier pulse.
void DetectionMine::StartBlinking(furrow::SceneObject* Ob, furrow::SceneObject* Pos) {
    if (!Ob) {
        furrow::log::warn("DetectionMine on ", object().path(), ": StartBlinking without a button; nothing pulses");
        return;
    }
    auto* effect = Ob->getComponent<GrowAndShrink>();
    if (!effect) {
        furrow::log::warn("DetectionMine on ", object().path(), ": ", Ob->path(),
                          " has no GrowAndShrink; it cannot pulse");
        return;
    }
    if (auto* animator = Ob->getComponent<furrow::StateAnimator>()) animator->setEnabled(false);
    m_Effect = effect;
    effect->setEnabled(true);
    // The effect is enabled and the animator disabled before the object is toggled, so the button
    // comes back with the pulse already in control of it.
    Ob->setActive(false);
    Ob->setActive(true);
}

void DetectionMine::StartBlinking(furrow::SceneObject* Ob) { StartBlinking(Ob, nullptr); }

void DetectionMine::StopBlinking(furrow::SceneObject* Ob) { stopEffect("StopBlinking"); }

void DetectionMine::ButtonCLicked() { stopEffect("ButtonCLicked"); }

void DetectionMine::OnInfoClick() { setInfo(true); }

void DetectionMine::OnInfoClickexit() { setInfo(false); }

// Shared by both stop calls; the argument only names the caller in the log. m_Effect is kept
// afterwards, so a repeated stop just disables the same effect again.
void DetectionMine::stopEffect(const char* call) {
    GrowAndShrink* effect = m_Effect.get();
    if (!effect) {
        furrow::log::debug("DetectionMine ", call, ": no pulse was started; nothing to stop");
        return;
    }
    effect->setEnabled(false);
}

void DetectionMine::setInfo(bool open) {
    if (furrow::StateAnimator* info = Info.get()) {
        // Only the parameter is set here; how the panel moves is up to the animator's own states.
        info->setBool("Animate", open);
        return;
    }
    furrow::log::warn("DetectionMine on ", object().path(), ": Info is not set; the info panel stays as it is");
}

void DetectionMine::startBlinking(furrow::SceneObject* Ob, furrow::SceneObject* Pos) {
    // The slot is read on each call rather than cached, so a cleared or newly registered instance
    // is noticed at once.
    if (DetectionMine* mine = GameState::get().running<DetectionMine>().get()) return mine->StartBlinking(Ob, Pos);
    furrow::log::debug("DetectionMine StartBlinking: no running instance; no hint shown");
}

void DetectionMine::stopBlinking(furrow::SceneObject* Ob) {
    if (DetectionMine* mine = GameState::get().running<DetectionMine>().get()) return mine->StopBlinking(Ob);
    furrow::log::debug("DetectionMine StopBlinking: no running instance; nothing to stop");
}

void DetectionMine::buttonClicked() {
    if (DetectionMine* mine = GameState::get().running<DetectionMine>().get()) return mine->ButtonCLicked();
    furrow::log::debug("DetectionMine ButtonCLicked: no running instance; nothing to stop");
}

}  // namespace game
