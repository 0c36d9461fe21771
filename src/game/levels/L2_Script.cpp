/*
 * Runs a level with two objectives: hitch the trolley, then bring it to a zone. The second one
 * either ends the level or hands over to the NextCheck object. No objective score is paid on the
 * way.
 */
#include "game/levels/L2_Script.h"

#include "game/core/GameState.h"
#include "platform/log/Log.h"

namespace game {

void L2_Script::bind(furrow::Binder<L2_Script>& b) {
    bindShared(b, "parent", &ObjectiveScript::parent);
    bindShared(b, "levelComplete", &ObjectiveScript::levelComplete);
    bindShared(b, "Objectives", &ObjectiveScript::Objectives);
    bindShared(b, "Activities", &ObjectiveScript::Activities);
    bindShared(b, "Objectives_Text", &ObjectiveScript::Objectives_Text);
    b.field("NextCheck", &L2_Script::NextCheck);
}

void L2_Script::start() {
    GameState::get().running<L2_Script>() = this;
    needObjectives(2);
    showText(0, 0);
}

// Texts past the first are optional steps: shown only where the level data gives them.
void L2_Script::showStep(int textIndex) {
    // With a single text, showStep(1) tests 1 < 1 and shows nothing, so a level may leave out the
    // later texts.
    if (textIndex < static_cast<int>(Objectives_Text.size())) showText(textIndex, 0);
}

void L2_Script::update() {
    if (paused()) return;
    switch (firstOpen(2)) {
        case 0:
            Objectives[0] = carries(element(Activities, "Activities", 0), MachineType::Trolly);
            if (!Objectives[0]) return;
            // Reveals the zone that case 1 tests, so it has to happen as the first objective
            // closes.
            showActivity(1);
            showStep(1);
            return;
        case 1:
            Objectives[1] = zoneDone(1);
            if (!Objectives[1]) followTrolley(1, element(Activities, "Activities", 0));
            if (!Objectives[1] || levelComplete) return;
            if (auto* next = NextCheck.get()) {
                next->setActive(true);
                // endLevel is not called on this path, so the flag is set here to mark the
                // script's own part as finished.
                levelComplete = true;
                showStep(2);
                return;
            }
            furrow::log::debug("Level Complete Called");
            endLevel(LevelEndScore);
            return;
        default: return;
    }
}

}  // namespace game
