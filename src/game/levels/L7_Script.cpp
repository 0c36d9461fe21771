/*
 * Runs a level of four objectives in order: work the field, hitch the trolley, then reach two
 * zones. Each frame update() handles the first open one, guiding the player while it stays open,
 * and on success adds score and reveals the arrow, text and activities for the next. Activity 3 is
 * the vehicle used in every step.
 */
#include "game/levels/L7_Script.h"

#include "game/core/GameState.h"
#include "game/farming/FieldProgressBars.h"
#include "game/farming/Field_Manager.h"
#include "platform/log/Log.h"

namespace game {

void L7_Script::bind(furrow::Binder<L7_Script>& b) {
    bindShared(b, "parent", &ObjectiveScript::parent);
    bindShared(b, "levelComplete", &ObjectiveScript::levelComplete);
    bindShared(b, "Arrow2", &ObjectiveScript::Arrow2);
    bindShared(b, "Arrow3", &ObjectiveScript::Arrow3);
    bindShared(b, "Arrow4", &ObjectiveScript::Arrow4);
    bindShared(b, "Objectives", &ObjectiveScript::Objectives);
    bindShared(b, "Activities", &ObjectiveScript::Activities);
    bindFieldChecks(b);
    bindShared(b, "Objectives_Text", &ObjectiveScript::Objectives_Text);
    bindShared(b, "_score", &ObjectiveScript::_score);
    b.field("Progress_Slider", &L7_Script::Progress_Slider)
     .field("Button_front", &L7_Script::Button_front)
     .field("count", &L7_Script::count);
    bindInitializeFields(b);
}

void L7_Script::start() {
    GameState::get().running<L7_Script>() = this;
    // Offered as CornHarvest, where L1_Script offers its bar as FieldWork; onDestroy() has to
    // withdraw it under the same kind.
    FieldProgressBars::offer(FieldProgressBars::Work::CornHarvest, *this,
                             [](furrow::Component& c) { return static_cast<L7_Script&>(c).Progress_Slider.get(); });
    needObjectives(4);
    hideAll(Button_front);
    callLater("InitializeFields", InitializeDelay);
    if (checkWheat) {
        // count picks the text and is then moved on for corn. Starting from 0 with both crops
        // checked, wheat uses 0 and corn uses 1; with corn alone, corn uses 0.
        showText(count, count);
        ++count;
    }
    if (checkCorn) showText(count, count);
}

void L7_Script::onDestroy() { FieldProgressBars::withdraw(FieldProgressBars::Work::CornHarvest, *this); }

void L7_Script::update() {
    // Comes before the pause test, so the bar is refreshed even while paused.
    if (auto* bar = Progress_Slider.get()) bar->setValue(progress(_cornField, "_cornField"));
    if (paused()) return;
    switch (firstOpen(4)) {
        case 0:
            Objectives[0] = fieldTest(FieldThreshold);
            if (!Objectives[0]) {
                // Guidance runs only while the field test fails; the frame that passes skips it
                // and goes on to the reward.
                followMachineSteps(0, 0, element(Activities, "Activities", 3), MachineType::Harvestor_Corn,
                                   fieldWorkText(MachineType::Harvestor_Corn));
                return;
            }
            // Added, not assigned, so the four steps together add four times ObjectiveScore.
            _score += ObjectiveScore;
            updateScore();
            show(Arrow2, "Arrow2");
            showText(1, 0);
            enableParticle(TrolleyTool);
            return;
        case 1:
            Objectives[1] = carries(element(Activities, "Activities", 3), MachineType::Trolly);
            if (!Objectives[1]) {
                followMachineSteps(1, 0, element(Activities, "Activities", 3), MachineType::Trolly, "");
                return;
            }
            _score += ObjectiveScore;
            updateScore();
            show(Arrow3, "Arrow3");
            showText(2, 0);
            // Activity 5 is the zone case 2 tests, so it must be shown before that step can be
            // completed.
            showActivity(5);
            return;
        case 2:
            Objectives[2] = zoneDone(5);
            if (!Objectives[2]) {
                followTrolley(2, element(Activities, "Activities", 3));
                return;
            }
            _score += ObjectiveScore;
            updateScore();
            show(Arrow4, "Arrow4");
            showText(3, 0);
            showActivity(6);
            showActivity(7);
            return;
        case 3:
            // Activities 6 and 7 are revealed together, but zone 6 alone decides this objective.
            Objectives[3] = zoneDone(6);
            if (!Objectives[3]) followTrolley(3, element(Activities, "Activities", 3));
            // The last reward and endLevel are both skipped if the level was already marked
            // complete.
            if (!Objectives[3] || levelComplete) return;
            furrow::log::debug("Level Complete Called");
            _score += ObjectiveScore;
            updateScore();
            endLevel(LevelEndScore);
            return;
        default: return;
    }
}

}  // namespace game
