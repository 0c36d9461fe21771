/*
 * Runs a lesson with one objective: start() asks for the machine and schedules the field set-up,
 * then update() polls the current vehicle until it carries that machine.
 */
#include "game/levels/Tractor_Tutorial_Script.h"

namespace game {

void Tractor_Tutorial_Script::bind(furrow::Binder<Tractor_Tutorial_Script>& b) {
    bindShared(b, "parent", &ObjectiveScript::parent);
    bindShared(b, "levelComplete", &ObjectiveScript::levelComplete);
    bindShared(b, "Objectives", &ObjectiveScript::Objectives);
    bindShared(b, "Activities", &ObjectiveScript::Activities);
    bindFieldChecks(b);
    bindShared(b, "Objectives_Text", &ObjectiveScript::Objectives_Text);
    bindShared(b, "_machineType", &ObjectiveScript::_machineType);
    bindInitializeFields(b);
}

void Tractor_Tutorial_Script::start() {
    needObjectives(1);
    callLater("InitializeFields", InitializeDelay);
    showMessage(FetchMessage, 0);
}

void Tractor_Tutorial_Script::update() {
    // Once Objectives[0] is true, firstOpen(1) no longer gives 0, so the field texts are shown a
    // single time.
    if (paused() || firstOpen(1) != 0) return;
    Objectives[0] = carries(currentVehicle(), _machineType);
    if (Objectives[0]) showFieldTexts();
}

}  // namespace game
