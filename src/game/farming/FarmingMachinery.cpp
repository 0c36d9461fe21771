/*
 * Carries a vehicle through mounting, working and dropping a machine. A loose machine's press
 * reaches SwitchMachines, which sets the type and shows the attached model; the loose machine then
 * calls tookFrom so that it can be found again. ChangeMachineStatus turns the working part on and
 * off, and Dismount_Machine puts the loose machine where the model stood and resets the type.
 * These steps share _machineType, isMounted and isReady, and FarmingTrigger reads the type and the
 * switch before it works a tile.
 */
#include "game/farming/FarmingMachinery.h"

#include "game/audio/MachineSounds.h"
#include "game/core/GameState.h"
#include "game/core/Level_Manager.h"
#include "game/core/vHUDController.h"
#include "game/farming/FarmingMachineryPart.h"
#include "game/farming/TrolleyLoad.h"
#include "platform/log/Log.h"

namespace game {

void FarmingMachinery::bind(furrow::Binder<FarmingMachinery>& b) {
    b.field("_machineType", &FarmingMachinery::_machineType)
     .field("isReady", &FarmingMachinery::isReady)
     .field("isMounted", &FarmingMachinery::isMounted)
     .field("InteractingObject", &FarmingMachinery::InteractingObject)
     .field("PlainingMachine", &FarmingMachinery::PlainingMachine)
     .field("PlowingMachine", &FarmingMachinery::PlowingMachine)
     .field("SeedingMachine", &FarmingMachinery::SeedingMachine)
     .field("WateringMachine", &FarmingMachinery::WateringMachine)
     .field("SprayingMachine", &FarmingMachinery::SprayingMachine)
     .field("Trolly", &FarmingMachinery::Trolly)
     .field("WheatHeader", &FarmingMachinery::WheatHeader)
     .field("CornHeader", &FarmingMachinery::CornHeader)
     .field("_carController", &FarmingMachinery::_carController)
     .field("carriedFrom", &FarmingMachinery::carriedFrom)
     .method("SwitchMachines", static_cast<void (FarmingMachinery::*)(int)>(&FarmingMachinery::SwitchMachines))
     .method("Dismount_Machine", &FarmingMachinery::Dismount_Machine)
     .method("ChangeMachineStatus", &FarmingMachinery::ChangeMachineStatus);
}

void FarmingMachinery::noteOwnType() {
    // Runs from start, SwitchMachines and Dismount_Machine, whichever comes first, so a mount that
    // arrives before start() still finds the type from the scene. Later calls must change nothing,
    // because _machineType may by then name a carried machine.
    if (ownTypeNoted_) return;
    ownType_ = _machineType;
    ownTypeNoted_ = true;
}

void FarmingMachinery::start() {
    noteOwnType();
    // A harvester shows the header of the type it is set up as.
    if (MachineryEquipment* own = headerFor(ownType_); own && !isMounted) {
        for (MachineryEquipment* other : {&WheatHeader, &CornHeader})
            if (other != own) other->Disable();
        if (auto* model = own->MainObject.get()) model->setActive(true);
    }
    // The vehicle that starts last becomes the running one.
    GameState::get().running<FarmingMachinery>() = this;
    _carController = object().getComponent<furrow::VehicleController>();
}

bool FarmingMachinery::canBeControlled() const {
    // Null until start() has looked the controller up, and on a vehicle without one; update then
    // does nothing at all.
    const furrow::VehicleController* c = _carController.get();
    return c && c->acceptsInput;
}

bool FarmingMachinery::claimMountPress() {
    const std::int64_t frame = furrow::engine().clock().frameCount;
    // If a loose machine claims the press in frame 500, the vehicle's own update in frame 500 gets
    // false and keeps the machine; frame 501 can be claimed again. The initial -1 matches no real
    // frame.
    if (claimedFrame_ == frame) return false;
    claimedFrame_ = frame;
    return true;
}

void FarmingMachinery::update() {
    if (!canBeControlled()) return;
    // The claim must stay last in this condition. Taken by an unmounted vehicle, it would use up
    // the press and a loose machine updated later in the frame could not mount.
    if (isMounted && furrow::engine().input().buttonDown("Mount") && claimMountPress()) Dismount_Machine();
    if (vHUDController* hud = vHUDController::instance()) {
        // A switch left on by a dropped machine is not a machine at work.
        const bool carries = isMounted || _machineType == MachineType::Harvestor_Wheat ||
                             _machineType == MachineType::Harvestor_Corn;
        hud->MachineReady(isReady && carries);
        hud->MachineMounted(isMounted);
    }
}

MachineryEquipment* FarmingMachinery::equipmentFor(MachineType t) {
    switch (t) {
        case MachineType::Watering_Machine: return &WateringMachine;
        case MachineType::Spraying_Machine: return &SprayingMachine;
        case MachineType::Plowing_Machine: return &PlowingMachine;
        case MachineType::Plaining_Machine: return &PlainingMachine;
        case MachineType::Seeding_Machine: return &SeedingMachine;
        case MachineType::Trolly: return &Trolly;
        default: return nullptr;
    }
}

MachineryEquipment* FarmingMachinery::headerFor(MachineType t) {
    MachineryEquipment* h = t == MachineType::Harvestor_Wheat ? &WheatHeader
                            : t == MachineType::Harvestor_Corn ? &CornHeader
                                                               : nullptr;
    // A header without a model counts as no header, so callers fall back to InteractingObject or
    // to a plain change of type.
    return h && h->MainObject ? h : nullptr;
}

void FarmingMachinery::SwitchMachines(MachineType _mType) {
    noteOwnType();
    // The requested type is ignored here: a vehicle carrying a plough that is asked for a seeder
    // ends up with neither. FarmingMachineryPart::mount checks isMounted and the type afterwards
    // to tell a drop from a mount.
    if (isMounted) {
        Dismount_Machine();
        return;
    }
    _machineType = _mType;
    bool shown = false;
    if (MachineryEquipment* e = equipmentFor(_mType)) {
        e->Enable();
        shown = true;
    } else if (MachineryEquipment* h = headerFor(_mType)) {
        for (MachineryEquipment* other : {&WheatHeader, &CornHeader})
            if (other != h) other->Disable();
        h->Enable();
        shown = true;
    }
    // Only a machine whose equipment or header record was found is forced off; the working sound
    // is stopped only if the switch was on.
    if (shown && isReady) {
        isReady = false;
        if (auto* sounds = object().getComponent<MachineSounds>()) sounds->StopWorking();
    }
    isMounted = true;
    // Forgets the previous source. The loose machine calls tookFrom after this method returns, so
    // the new source is not lost; a mount from elsewhere leaves it empty.
    carriedFrom = nullptr;
    if (auto* sounds = object().getComponent<MachineSounds>()) sounds->Hitched();
}

void FarmingMachinery::tookFrom(furrow::SceneObject& loose) {
    carriedFrom = &loose;
    // equipmentFor gives null for the two header types, so a header is remembered but no load is
    // handed over.
    if (MachineryEquipment* e = equipmentFor(_machineType)) TrolleyLoad::handOver(&loose, e->MainObject.get());
}

furrow::SceneObject* FarmingMachinery::looseMachine(MachineType t) {
    auto isOfType = [t](furrow::SceneObject* o) {
        auto* part = o ? o->getComponent<FarmingMachineryPart>() : nullptr;
        return part && part->_machineryPart == t;
    };
    // The source is trusted only if its part still has the wanted type. Otherwise the first
    // playerTools entry of that type is taken, whatever its index.
    if (isOfType(carriedFrom.get())) return carriedFrom.get();
    if (Level_Manager* manager = Level_Manager::instance())
        for (auto& tool : manager->playerTools)
            if (isOfType(tool.get())) return tool.get();
    return nullptr;
}

void FarmingMachinery::dropHeader() {
    // The type is copied because _machineType is reset further down, while the loose header is
    // still looked up by the carried type.
    const MachineType t = _machineType;
    MachineryEquipment* h = headerFor(t);
    furrow::SceneObject* model = h ? h->MainObject.get() : nullptr;
    if (furrow::SceneObject* loose = looseMachine(t)) {
        if (model) loose->setPositionAndRotation(model->position(), model->rotation());
        else
            furrow::log::warn("FarmingMachinery on ", object().path(), ": no header model for type ", static_cast<int>(t),
                              "; the loose header reappears where it stood");
        loose->setActive(true);
        if (auto* sounds = object().getComponent<MachineSounds>()) sounds->Dropped();
    }
    // Must come before the vehicle's own header is enabled: when a wheat harvester drops a wheat
    // header, both are the same record, and the reverse order would leave it disabled.
    if (h) h->Disable();
    _machineType = ownType_;
    if (MachineryEquipment* own = headerFor(ownType_)) {
        own->Enable();
        isReady = false;
    }
    carriedFrom = nullptr;
}

void FarmingMachinery::SwitchMachines(int _mType) { SwitchMachines(static_cast<MachineType>(_mType)); }

void FarmingMachinery::Dismount_Machine() {
    noteOwnType();
    // All six are disabled whatever is mounted, so no attached copy stays visible. The position of
    // the dropped one is still read from its MainObject below.
    for (MachineryEquipment* e : {&PlainingMachine, &PlowingMachine, &SeedingMachine, &SprayingMachine, &WateringMachine, &Trolly})
        e->Disable();
    if (isAttachable(_machineType)) {
        const MachineType t = _machineType;
        _machineType = MachineType::Tractor;
        // The record is used without a null check, so every type that isAttachable accepts needs a
        // case in equipmentFor. A new attachable machine must be added to both, and to the list
        // above.
        furrow::SceneObject* attached = equipmentFor(t)->MainObject.get();
        Level_Manager* manager = Level_Manager::instance();
        const int index = looseMachineIndex(t);
        // Stays null on each of the three failures below; the dismount still completes, only
        // without a loose machine to show.
        furrow::SceneObject* loose = nullptr;
        if (!manager) {
            furrow::log::warn("FarmingMachinery on ", object().path(), ": no Level_Manager, so the loose machine of type ",
                              static_cast<int>(t), " stays hidden");
        } else if (index >= static_cast<int>(manager->playerTools.size())) {
            furrow::log::warn("FarmingMachinery on ", object().path(), ": playerTools has no index ", index,
                              " (", manager->playerTools.size(), " entries); the loose machine stays hidden");
        } else if (!(loose = manager->playerTools[index].get())) {
            furrow::log::warn("FarmingMachinery on ", object().path(), ": playerTools index ", index, " is unset");
        }
        if (attached && loose) {
            loose->setPositionAndRotation(attached->position(), attached->rotation());
        } else if (!attached) {
            // Without the attached model there is no place to drop it; it comes back
            // where it stood rather than staying hidden for good.
            furrow::log::warn("FarmingMachinery on ", object().path(), ": the mounted machine of type ",
                              static_cast<int>(t), " has no MainObject; the loose machine reappears where it stood");
        }
        if (loose) {
            loose->setActive(true);
            // The load moves from the attached model back to the loose machine, the reverse of
            // tookFrom.
            TrolleyLoad::handOver(attached, loose);
        }
        if (auto* sounds = object().getComponent<MachineSounds>()) sounds->Dropped();
    } else if (isMounted && (_machineType == MachineType::Harvestor_Wheat || _machineType == MachineType::Harvestor_Corn)) {
        dropHeader();
    }
    // dropHeader needs carriedFrom to find its loose header, so it is cleared only after that
    // call.
    carriedFrom = nullptr;
    isMounted = false;
}

void FarmingMachinery::ChangeMachineStatus() {
    const bool old = isReady;
    if (old)
        if (auto* sounds = object().getComponent<MachineSounds>()) sounds->StopWorking();
    isReady = !old;
    switch (_machineType) {
        case MachineType::Harvestor_Wheat:
        case MachineType::Harvestor_Corn:
            if (MachineryEquipment* h = headerFor(_machineType)) {
                // The record's answer, not the requested state, becomes isReady, so the switch
                // follows what the equipment reports.
                isReady = h->ToggleInteractingObject(!old);
                break;
            }
            // Reached by a harvester without a header model: its own working part is switched
            // instead, and the switch flips even if that part is unset.
            if (auto* part = InteractingObject.get()) part->setActive(!old);
            isReady = !old;
            break;
        case MachineType::Watering_Machine:
        case MachineType::Spraying_Machine:
        case MachineType::Plowing_Machine:
        case MachineType::Plaining_Machine:
        case MachineType::Seeding_Machine:
            isReady = equipmentFor(_machineType)->ToggleInteractingObject(!old);
            break;
        case MachineType::Trolly:
        case MachineType::Tractor:
        default:
            // A trolley or a bare tractor has nothing to switch on, so pressing the switch leaves
            // it off.
            isReady = false;
            break;
    }
}

}  // namespace game
