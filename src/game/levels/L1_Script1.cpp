/*
 * Drives the same two objectives as L1_Script with the same threshold and scores, but offers no
 * progress bar, so it needs no onDestroy() to withdraw one.
 */
#include "game/levels/L1_Script1.h"

#include "game/core/GameState.h"
#include "platform/log/Log.h"

namespace game {

void L1_Script1::bind(furrow::Binder<L1_Script1>& b) {
    bindShared(b, "parent", &ObjectiveScript::parent);
    bindShared(b, "levelComplete", &ObjectiveScript::levelComplete);
    bindShared(b, "Arrow2", &ObjectiveScript::Arrow2);
    bindShared(b, "Objectives", &ObjectiveScript::Objectives);
    bindShared(b, "Activities", &ObjectiveScript::Activities);
    bindFieldChecks(b);
    bindShared(b, "Objectives_Text", &ObjectiveScript::Objectives_Text);
    bindShared(b, "_machineType", &ObjectiveScript::_machineType);
    bindShared(b, "_score", &ObjectiveScript::_score);
    bindInitializeFields(b);
}

void L1_Script1::start() {
    needObjectives(2);
    showText(0, 0);
    GameState::get().running<L1_Script1>() = this;
    callLater("InitializeFields", InitializeDelay);
    enableParticle(looseMachineIndex(_machineType));
}

void L1_Script1::update() {
    // Placed above the pause test, so it also runs while paused, and it reads the wheat field
    // whichever crops are checked.
    furrow::log::error(progress(_wheatField, "_wheatField"));
    if (paused()) return;
    // The last argument is the one way this call differs from L1_Script's, which passes false.
    fetchMachineThenWorkFields(_machineType, FieldThreshold, ObjectiveScore, LevelEndScore, true);
}

}  // namespace game
