#pragma once
// The machinery of a player vehicle: which machine it carries (or is, for a
// harvester), whether that machine is switched on, and the mounting and dismounting
// of the six attachable machines.
//
// One press of "Mount", one action. The loose machine mounts on a press inside its
// zone (FarmingMachineryPart::update) and the vehicle dismounts on a press while
// mounted (update below); the two run in scene order within the same frame, so
// without care one press would mount and at once dismount, or dismount and at once
// mount a machine standing near by. Whichever handles the press first claims it for
// the vehicle with claimMountPress; the other then leaves that press alone.
//
// Headers. A wheat or corn header is a loose machine like the others, carried in front
// (WheatHeader, CornHeader); a harvester's own header is the record of its own type.
// Mounting one shows its model and hides the other header; dropping it puts the loose
// header where the model was and gives the vehicle back the type it started with, so
// a tractor is bare again and a harvester has its own header back. At start a harvester
// shows the header of the type it is set up as.
//
// Any machine is mounted switched off: a switch left on by the machine before would
// otherwise work the field with the working part hidden.
#include <cstdint>

#include "game/farming/MachineType.h"
#include "game/farming/MachineryEquipment.h"
#include "platform/runtime/Engine.h"
#include "platform/vehicle/VehicleController.h"

namespace game {

class FarmingMachinery : public furrow::Behaviour {
public:
    static constexpr const char* kTypeName = "FarmingMachinery";
    static void bind(furrow::Binder<FarmingMachinery>& b);

    // The mounted machine; Tractor after a dismount. A harvester vehicle carries its
    // harvester type from the scene.
    MachineType _machineType = MachineType::Harvestor_Wheat;
    bool isReady = false;
    bool isMounted = false;
    // The harvester's own working part; only the two harvester types use it.
    furrow::Ref<furrow::SceneObject> InteractingObject;
    MachineryEquipment PlainingMachine;
    MachineryEquipment PlowingMachine;
    MachineryEquipment SeedingMachine;
    MachineryEquipment WateringMachine;
    MachineryEquipment SprayingMachine;
    MachineryEquipment Trolly;
    MachineryEquipment WheatHeader;
    MachineryEquipment CornHeader;
    furrow::Ref<furrow::VehicleController> _carController;   // found at start-up
    // The loose machine taken last (set by the loose machine as it mounts); a dropped
    // header goes back to it. Empty when a mount came from elsewhere.
    furrow::Ref<furrow::SceneObject> carriedFrom;

    void start() override;
    // While the vehicle can be controlled: the "Mount" dismount, then the HUD.
    void update() override;

    // A mount request; a vehicle that already carries a machine drops it instead.
    void SwitchMachines(MachineType _mType);
    void SwitchMachines(int _mType);
    void Dismount_Machine();
    void ChangeMachineStatus();

    // The equipment record of an attachable type; null for the others.
    MachineryEquipment* equipmentFor(MachineType t);
    // The header record of a harvester type when its model is set; null otherwise.
    MachineryEquipment* headerFor(MachineType t);
    // Called by a loose machine once it is mounted from it: remembers it and hands its
    // load over to the mounted model.
    void tookFrom(furrow::SceneObject& loose);
    // The type the vehicle had before its first mount: Tractor, or a harvester's own.
    MachineType ownType() const { return ownTypeNoted_ ? ownType_ : _machineType; }
    // True for the first caller in a frame with "Mount" down; see the note above.
    bool claimMountPress();
    bool canBeControlled() const;

private:
    void noteOwnType();
    void dropHeader();
    // The loose machine of type t: the one it came from, else the manager's list.
    furrow::SceneObject* looseMachine(MachineType t);

    std::int64_t claimedFrame_ = -1;
    MachineType ownType_ = MachineType::Tractor;
    bool ownTypeNoted_ = false;
};

}  // namespace game
