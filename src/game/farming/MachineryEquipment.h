#pragma once
// One attachable machine as the tractor carries it: the model fixed to the tractor,
// shown while mounted, and its working part, shown while switched on. A plain record
// held by value in FarmingMachinery; both references may be unset.
#include "platform/scene/SceneObject.h"
#include "platform/scene/TypeRegistry.h"

namespace game {

struct MachineryEquipment {
    static constexpr const char* kTypeName = "MachineryEquipment";
    static void bind(furrow::Binder<MachineryEquipment>& b);

    furrow::Ref<furrow::SceneObject> MainObject;
    furrow::Ref<furrow::SceneObject> InteractingObject;

    // Mounted, switched off.
    void Enable();
    void Disable();
    // Switches the working part only while the model is shown in the scene; returns
    // the state it is left in (false when the model is not shown).
    bool ToggleInteractingObject(bool _isReady);
};

}  // namespace game
