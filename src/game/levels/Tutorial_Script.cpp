/*
 * Runs the tutorial as two independent tracks in update(): hint steps 0 to 3, and the field
 * objective at index 4. For the hints, firstOpen() picks the step, stepHolds() tests its condition
 * and stepActions() gives the next text and the score. Both tracks keep their progress in
 * Objectives, which start() must size before the first update.
 */
#include "game/levels/Tutorial_Script.h"

#include "game/core/GameState.h"
#include "game/farming/FarmingMachinery.h"
#include "game/farming/FieldProgressBars.h"
#include "game/farming/Field_Manager.h"
#include "platform/anim/StateAnimator.h"
#include "platform/ui/Image.h"

namespace game {

void Tutorial_Script::bind(furrow::Binder<Tutorial_Script>& b) {
    bindShared(b, "parent", &ObjectiveScript::parent);
    bindShared(b, "levelComplete", &ObjectiveScript::levelComplete);
    bindShared(b, "Objectives", &ObjectiveScript::Objectives);
    bindShared(b, "Activities", &ObjectiveScript::Activities);
    bindFieldChecks(b);
    bindShared(b, "Objectives_Text", &ObjectiveScript::Objectives_Text);
    bindShared(b, "_score", &ObjectiveScript::_score);
    b.field("Button_front", &Tutorial_Script::Button_front)
     .field("controls_off", &Tutorial_Script::controls_off)
     .field("Progress_Slider", &Tutorial_Script::Progress_Slider);
    bindInitializeFields(b);
}

void Tutorial_Script::start() {
    GameState::get().running<Tutorial_Script>() = this;
    // The callback captures nothing and reads Progress_Slider from the component it is handed, so
    // it sees the slider set at the time of the call.
    FieldProgressBars::offer(FieldProgressBars::Work::WheatHarvest, *this,
                             [](furrow::Component& c) { return static_cast<Tutorial_Script&>(c).Progress_Slider.get(); });
    // Five flags: 0 to 3 for the hints and FieldObjective, 4, for the field.
    needObjectives(HintSteps + 1);
    hideAll(Button_front);
    enableControls();
    callLater("InitializeFields", InitializeDelay);
    showText(0, 0);
}

// Ends the offer made in start(), whose callback works on this instance.
void Tutorial_Script::onDestroy() { FieldProgressBars::withdraw(FieldProgressBars::Work::WheatHarvest, *this); }

void Tutorial_Script::enableControls() {
    for (auto& r : controls_off) {
        furrow::SceneObject* o = r.get();
        if (!o) continue;
        if (auto* image = o->getComponent<furrow::ui::Image>()) image->setEnabled(true);
    }
}

// Tests the condition of one step without changing any flag; a missing object or component counts
// as not yet fulfilled.
bool Tutorial_Script::stepHolds(int step) {
    switch (step) {
        case 0: {
            furrow::SceneObject* o = element(Activities, "Activities", 0);
            auto* anim = o ? o->getComponent<furrow::StateAnimator>() : nullptr;
            return anim && anim->getBool("open");
        }
        // The vehicle the player drives, whichever the level hands out: step 1 waits
        // for its machine to be hitched, step 2 for it to be switched on.
        case 1: {
            Level_Manager* m = manager();
            furrow::SceneObject* v = m ? m->drivenVehicle() : nullptr;
            auto* machinery = v ? v->getComponent<FarmingMachinery>() : nullptr;
            return machinery && machinery->isMounted;
        }
        case 2: {
            Level_Manager* m = manager();
            furrow::SceneObject* v = m ? m->drivenVehicle() : nullptr;
            auto* machinery = v ? v->getComponent<FarmingMachinery>() : nullptr;
            return machinery && machinery->isReady;
        }
        case 3: return zoneDone(4);
        default: return false;
    }
}

void Tutorial_Script::stepActions(int step) {
    // Text 0 is shown by start(), so finishing step 0 brings up text 1 and finishing step 3 asks
    // for text 4.
    showText(step + 1, 0);
    if (step == 2) enableControls();
    // updateScore() takes no argument, so the score has to be in _score before the call.
    _score = StepScore;
    updateScore();
    // Activity 4 is the zone that step 3 waits for, so it is brought up as step 2 finishes.
    if (step == 2) showActivity(4);
}

void Tutorial_Script::update() {
    // Set before the pause test, so the bar follows the field while the game is paused too.
    if (auto* bar = Progress_Slider.get()) bar->setValue(progress(_wheatField, "_wheatField"));
    if (paused()) return;

    // If the conditions of steps 0 and 1 already hold together, step 0 is completed in this frame
    // and step 1 in the next, so no step's actions are skipped.
    if (const int step = firstOpen(HintSteps); step < HintSteps) {
        Objectives[static_cast<std::size_t>(step)] = stepHolds(step);
        if (Objectives[static_cast<std::size_t>(step)]) stepActions(step);
    }

    if (Objectives[FieldObjective]) return;
    Objectives[FieldObjective] = fieldTest(FieldThreshold);
    // The objective's flag is kept even when levelComplete is already set, but then no score is
    // given and the level is not ended a second time.
    if (!Objectives[FieldObjective] || levelComplete) return;
    _score = StepScore;
    updateScore();
    endLevel(LevelEndScore);
}

}  // namespace game
