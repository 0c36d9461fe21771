/*
 * Shows and hides the two objects of a carried machine, skipping a reference that is unset.
 */
#include "game/farming/MachineryEquipment.h"

namespace game {

void MachineryEquipment::bind(furrow::Binder<MachineryEquipment>& b) {
    b.field("MainObject", &MachineryEquipment::MainObject).field("InteractingObject", &MachineryEquipment::InteractingObject);
}

void MachineryEquipment::Enable() {
    if (auto* o = MainObject.get()) o->setActive(true);
    if (auto* o = InteractingObject.get()) o->setActive(false);
}

void MachineryEquipment::Disable() {
    if (auto* o = MainObject.get()) o->setActive(false);
    if (auto* o = InteractingObject.get()) o->setActive(false);
}

// While the model is hidden the working part is left untouched, since Enable and Disable both
// switch it off. An unset working part still returns the state asked for.
bool MachineryEquipment::ToggleInteractingObject(bool _isReady) {
    furrow::SceneObject* model = MainObject.get();
    if (!model || !model->activeInScene()) return false;
    if (auto* o = InteractingObject.get()) o->setActive(_isReady);
    return _isReady;
}

}  // namespace game
