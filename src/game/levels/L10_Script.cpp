/*
 * Runs a level as three objectives taken strictly in order. On each unpaused frame update() tests
 * the first open objective, and on the frame it passes pays the score and reveals the text and
 * activities of the next. Activity 0 is the vehicle that must carry the trolley throughout.
 */
#include "game/levels/L10_Script.h"

#include "game/core/GameState.h"
#include "game/core/Level_Manager.h"

namespace game {

void L10_Script::bind(furrow::Binder<L10_Script>& b) {
    bindShared(b, "parent", &ObjectiveScript::parent);
    bindShared(b, "levelComplete", &ObjectiveScript::levelComplete);
    bindShared(b, "Arrow2", &ObjectiveScript::Arrow2);
    bindShared(b, "Arrow3", &ObjectiveScript::Arrow3);
    bindShared(b, "Objectives", &ObjectiveScript::Objectives);
    bindShared(b, "Activities", &ObjectiveScript::Activities);
    bindShared(b, "Objectives_Text", &ObjectiveScript::Objectives_Text);
    bindShared(b, "_score", &ObjectiveScript::_score);
    b.field("Button_front", &L10_Script::Button_front);
}

void L10_Script::start() {
    GameState::get().running<L10_Script>() = this;
    needObjectives(3);
    hideAll(Button_front);
    // The machine to fetch stands second to last among the loose machines.
    if (Level_Manager* m = manager()) enableParticle(static_cast<int>(m->playerTools.size()) - 2);
    showText(0, 0);
}

void L10_Script::update() {
    if (paused()) return;
    switch (firstOpen(3)) {
        case 0:
            // The result is stored, so once it is true the next frame moves on to case 1, and
            // unhitching the trolley later does not reopen this step.
            Objectives[0] = carries(element(Activities, "Activities", 0), MachineType::Trolly);
            if (!Objectives[0]) return;
            // Assigned, not added: _score is set to 100 at each step, where L7_Script accumulates.
            _score = ObjectiveScore;
            updateScore();
            showText(1, 0);
            showActivity(1);
            return;
        case 1:
            Objectives[1] = zoneDone(1);
            if (!Objectives[1]) {
                followTrolley(1, element(Activities, "Activities", 0));
                return;
            }
            _score = ObjectiveScore;
            updateScore();
            showText(2, 0);
            showActivity(2);
            showActivity(3);
            return;
        case 2:
            Objectives[2] = zoneDone(2);
            if (!Objectives[2]) followTrolley(2, element(Activities, "Activities", 0));
            // With levelComplete already set, the objective still closes but nothing is paid and
            // the level is not ended again.
            if (!Objectives[2] || levelComplete) return;
            clearSlot(0);
            _score = ObjectiveScore;
            updateScore();
            endLevel(LevelEndScore);
            return;
        default: return;
    }
}

}  // namespace game
