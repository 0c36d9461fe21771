#include "game/levels/Default_Script.h"

#include "platform/log/Log.h"

namespace game {

void Default_Script::bind(furrow::Binder<Default_Script>& b) {
    bindShared(b, "parent", &ObjectiveScript::parent);
    bindShared(b, "levelComplete", &ObjectiveScript::levelComplete);
    bindShared(b, "Arrow2", &ObjectiveScript::Arrow2);
    bindShared(b, "Objectives", &ObjectiveScript::Objectives);
    bindFieldChecks(b);
    bindShared(b, "Objectives_Text", &ObjectiveScript::Objectives_Text);
    bindInitializeFields(b);
}

void Default_Script::start() {
    instance = this;
    needObjectives(1);
    callLater("InitializeFields", InitializeDelay);
    showFieldTexts();
}

void Default_Script::update() {
    if (paused() || firstOpen(1) != 0) return;
    Objectives[0] = fieldTest(FieldThreshold);
    // The arrow is held on while the field work is open; level data may hide it.
    if (checkWheat || checkCorn) show(Arrow2, "Arrow2");
    if (!Objectives[0] || levelComplete) return;
    furrow::log::debug("Level Complete Called");
    endLevel(LevelEndScore);
}

}  // namespace game

FURROW_COMPONENT(game::Default_Script)
