#pragma once
// A trigger zone of a vehicle (on its object or below) that applies the vehicle's
// current machine to the crop tiles it touches. It works only while its object is
// active in the scene, so one placed under a machine's working part works only while
// that machine is switched on.
#include "game/farming/Crop_Entity.h"
#include "game/farming/FarmingMachinery.h"
#include "platform/runtime/Engine.h"

namespace game {

class FarmingTrigger : public furrow::Behaviour {
public:
    static constexpr const char* kTypeName = "FarmingTrigger";
    static void bind(furrow::Binder<FarmingTrigger>& b);

    furrow::Ref<FarmingMachinery> _parent;   // found at start-up
    // Working effect, shown while tiles are being worked.
    furrow::Ref<furrow::SceneObject> particle;
    // Seconds after the last restart at which the effect hides.
    float DisableTime = 1.0f;
    // Seconds of scaled time since the effect was last restarted.
    float currentTime = 0.0f;
    // The tile touched last; empty when that collider had none.
    furrow::Ref<Crop_Entity> _crop;

    void start() override;
    void update() override;
    void onTriggerEnter(furrow::Collider& other) override;

    // Whether a machine works a field in its present state.
    static bool works(MachineType machine, const Field_Manager& field);

private:
    bool warnedNoParent_ = false;
};

}  // namespace game
