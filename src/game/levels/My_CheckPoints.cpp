/*
 * Moves through a chain of checkpoints without storing an index: progress is the shrinking child
 * list of one parent. The start aims the shared GameState arrow at the first child, and each
 * trigger call moves it one further, where ObjectiveGuide picks it up.
 */
#include "game/levels/My_CheckPoints.h"

#include "game/core/GameState.h"
#include "game/levels/DirectionalArrow.h"
#include "platform/audio/AudioSystem.h"
#include "platform/log/Log.h"

namespace game {

void My_CheckPoints::bind(furrow::Binder<My_CheckPoints>& b) {
    b.field("Main_Parent", &My_CheckPoints::Main_Parent)
     .field("finalPoint", &My_CheckPoints::finalPoint)
     .method("CheckTriggerEnter", &My_CheckPoints::CheckTriggerEnter);
}

void My_CheckPoints::start() {
    GameState::get().running<My_CheckPoints>() = this;
    furrow::SceneObject* chain = Main_Parent.get();
    if (!chain) {
        furrow::log::warn("My_CheckPoints on ", object().path(), ": Main_Parent is not set; the chain is empty");
        return;
    }
    GameState::get().arrowTarget = chain->child(0);
}

void My_CheckPoints::CheckTriggerEnter() {
    furrow::SceneObject* chain = Main_Parent.get();
    furrow::SceneObject* reached = chain ? chain->child(0) : nullptr;
    if (furrow::SceneObject* next = chain ? chain->child(1) : nullptr) {
        next->setActive(true);
        if (auto* sound = next->getComponent<furrow::SoundEmitter>()) sound->Play();
        GameState::get().arrowTarget = next;
    } else {
        GameState::get().arrowTarget = finalPoint;
        if (auto* f = finalPoint.get()) f->setActive(true);
        furrow::log::error("checking");
    }
    // Needed for the chain to advance. With children A, B and C this call shows B and drops A, so
    // a later call finds B at 0 and C at 1.
    if (reached) furrow::engine().scene().destroy(reached);
}

}  // namespace game
