/*
 * Works out each late update which button the player needs and passes changes on to DetectionMine.
 * wanted() decides from the guide's reason and the driven vehicle without keeping state; showing
 * holds the last choice, so lateUpdate acts only when the two differ.
 */
#include "game/levels/ButtonHints.h"

#include "game/core/GameState.h"
#include "game/core/Level_Manager.h"
#include "game/farming/FarmingMachinery.h"
#include "game/farming/FarmingMachineryPart.h"
#include "game/guidance/DetectionMine.h"
#include "game/levels/ObjectiveGuide.h"

namespace game {

void ButtonHints::bind(furrow::Binder<ButtonHints>& b) { b.field("showing", &ButtonHints::showing); }

int ButtonHints::wanted() {
    ObjectiveGuide* guide = GameState::get().running<ObjectiveGuide>().get();
    Level_Manager* manager = Level_Manager::instance();
    furrow::SceneObject* vehicle = manager ? manager->drivenVehicle() : nullptr;
    if (!guide || !vehicle || !vehicle->activeInScene()) return kNone;
    furrow::SceneObject* target = guide->target.get();
    if (guide->reason == "machine" && target) {
        auto* part = target->getComponent<FarmingMachineryPart>();
        furrow::SceneObject* in = part ? part->enterTransfrom.get() : nullptr;
        // The zone must have been entered by the driven vehicle: enterTransfrom may be the vehicle
        // itself or an object below it.
        if (part && part->inTrigger && in && (in == vehicle || in->isDescendantOf(vehicle))) return kMount;
    }
    if (guide->reason == "field") {
        auto* machinery = vehicle->getComponent<FarmingMachinery>();
        // isReady means the machine is already switched on, so there is nothing to hint.
        if (!machinery || machinery->isReady) return kNone;
        const MachineType m = machinery->_machineType;
        const bool harvester = m == MachineType::Harvestor_Wheat || m == MachineType::Harvestor_Corn;
        // A harvester counts without being mounted; a mounted Trolly or Tractor type does not
        // count, so it yields kNone.
        const bool implement = machinery->isMounted && m != MachineType::Trolly && m != MachineType::Tractor;
        if (harvester || implement) return kMachineSwitch;
    }
    return kNone;
}

void ButtonHints::lateUpdate() {
    DetectionMine* mine = GameState::get().running<DetectionMine>().get();
    // Returns before showing is updated, so a choice made while no DetectionMine is running is
    // still announced once one is.
    if (!mine) return;
    const int now = wanted();
    if (now == showing) return;
    // Stored before the button is looked up, so a choice without a button is not tried again each
    // frame.
    showing = now;
    if (now == kNone) {
        mine->StopBlinking(nullptr);
        return;
    }
    // kNone has already returned, so the cast never sees -1, which would turn into a huge index.
    if (static_cast<std::size_t>(now) >= mine->m_Buttons.size()) return;
    furrow::SceneObject* button = mine->m_Buttons[static_cast<std::size_t>(now)].get();
    furrow::SceneObject* pos =
        static_cast<std::size_t>(now) < mine->Arrow_Pos.size() ? mine->Arrow_Pos[static_cast<std::size_t>(now)].get() : nullptr;
    // A missing arrow position is passed as null; only a missing button prevents the hint.
    if (button) mine->StartBlinking(button, pos);
}

}  // namespace game
