/*
 * Drives a level with two objectives, fetching a machine and then working the fields, through the
 * shared fetchMachineThenWorkFields. The script also lends its progress bar to the farming
 * triggers from start() until onDestroy(), and refreshes the bar's value itself each frame.
 */
#include "game/levels/L1_Script.h"

#include "game/core/GameState.h"
#include "game/farming/FieldProgressBars.h"
#include "game/farming/Field_Manager.h"

namespace game {

void L1_Script::bind(furrow::Binder<L1_Script>& b) {
    bindShared(b, "parent", &ObjectiveScript::parent);
    bindShared(b, "levelComplete", &ObjectiveScript::levelComplete);
    bindShared(b, "Arrow2", &ObjectiveScript::Arrow2);
    bindShared(b, "Objectives", &ObjectiveScript::Objectives);
    bindShared(b, "Activities", &ObjectiveScript::Activities);
    bindFieldChecks(b);
    bindShared(b, "Objectives_Text", &ObjectiveScript::Objectives_Text);
    bindShared(b, "_machineType", &ObjectiveScript::_machineType);
    bindShared(b, "_score", &ObjectiveScript::_score);
    b.field("Progress_Slider", &L1_Script::Progress_Slider).field("Buttons_Front", &L1_Script::Buttons_Front);
    bindInitializeFields(b);
}

void L1_Script::start() {
    hideAll(Buttons_Front);
    needObjectives(2);
    showText(0, 0);
    GameState::get().running<L1_Script>() = this;
    // The callback looks the slider up when it is called instead of holding a pointer to it. Its
    // cast is valid because the component offered is this L1_Script.
    FieldProgressBars::offer(FieldProgressBars::Work::FieldWork, *this,
                             [](furrow::Component& c) { return static_cast<L1_Script&>(c).Progress_Slider.get(); });
    callLater("InitializeFields", InitializeDelay);
    enableParticle(looseMachineIndex(_machineType));
}

// Must name the same Work kind as the offer in start(), or the offer would outlive the script.
void L1_Script::onDestroy() { FieldProgressBars::withdraw(FieldProgressBars::Work::FieldWork, *this); }

void L1_Script::update() {
    if (auto* bar = Progress_Slider.get()) {
        bar->setValue(progress(_wheatField, "_wheatField"));
        // The later value wins: with checkCorn set, the bar shows the corn field even if wheat is
        // checked too.
        if (checkCorn) bar->setValue(progress(_cornField, "_cornField"));
    }
    if (paused()) return;
    fetchMachineThenWorkFields(_machineType, FieldThreshold, ObjectiveScore, LevelEndScore, false);
}

}  // namespace game
