#pragma once
// A loose machine standing in the level, with a trigger zone around it. A vehicle
// tagged "Tractor" inside the zone mounts it with "Mount": the loose machine hides and
// the vehicle shows its attached copy (FarmingMachinery::SwitchMachines).
#include "game/farming/MachineType.h"
#include "platform/runtime/Engine.h"

namespace game {

class FarmingMachineryPart : public furrow::Behaviour {
public:
    static constexpr const char* kTypeName = "FarmingMachineryPart";
    static void bind(furrow::Binder<FarmingMachineryPart>& b);

    MachineType _machineryPart = MachineType::Watering_Machine;
    bool inTrigger = false;
    // The object of the "Tractor" collider inside the zone; empty when none.
    furrow::Ref<furrow::SceneObject> enterTransfrom;
    // Attention effect over the machine.
    furrow::Ref<furrow::SceneObject> _particle;

    void update() override;
    void onDisable() override;
    void onTriggerEnter(furrow::Collider& other) override;
    void onTriggerExit(furrow::Collider& other) override;

    void EnableParticle();

private:
    void mount(furrow::SceneObject& tractor);
};

}  // namespace game
