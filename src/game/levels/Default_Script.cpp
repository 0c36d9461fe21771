#include "game/levels/Default_Script.h"

#include "game/core/GameState.h"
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
    GameState::get().running<Default_Script>() = this;
    needObjectives(1);
    callLater("InitializeFields", InitializeDelay);
    showFieldTexts();
}

// Each field's banner follows the harvester's steps until the field is done; with two
// fields, the banner of the one done first is cleared then.
void Default_Script::followFields() {
    struct Work {
        bool check;
        const furrow::Ref<Field_Manager>& field;
        const char* name;
        MachineType machine;
    };
    const Work work[] = {{checkWheat, _wheatField, "_wheatField", MachineType::Harvestor_Wheat},
                         {checkCorn, _cornField, "_cornField", MachineType::Harvestor_Corn}};
    int slot = 0;
    for (std::size_t i = 0; i < 2; ++i) {
        const Work& w = work[i];
        if (!w.check) continue;
        if (progress(w.field, w.name) < FieldThreshold) {
            followMachineSteps(0, slot, currentVehicle(), w.machine, fieldWorkText(w.machine));
        } else if (!fieldDone_[i]) {
            fieldDone_[i] = true;
            clearSlot(slot);
        }
        ++slot;
    }
}

void Default_Script::update() {
    if (paused() || firstOpen(1) != 0) return;
    Objectives[0] = fieldTest(FieldThreshold);
    // The arrow is held on while the field work is open; level data may hide it.
    if (checkWheat || checkCorn) show(Arrow2, "Arrow2");
    if (!Objectives[0]) {
        followFields();
        return;
    }
    if (levelComplete) return;
    furrow::log::debug("Level Complete Called");
    endLevel(LevelEndScore);
}

}  // namespace game
