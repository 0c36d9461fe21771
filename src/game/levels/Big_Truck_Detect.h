#pragma once
// Big_Truck_Detect: on the truck of the delivery levels; entering a tagged object runs
// that tag's sequence (checkpoints, the final delivery, the hand-over to vehicle 4,
// parking). Any other tag does nothing. The truck enters an object once, whichever of
// its colliders touch it (PadEntries).
#include <vector>

#include "game/levels/PadEntries.h"
#include "game/levels/VehicleDirector.h"
#include "platform/runtime/Engine.h"

namespace game {

class Big_Truck_Detect : public furrow::Behaviour {
public:
    static constexpr const char* kTypeName = "Big_Truck_Detect";
    static void bind(furrow::Binder<Big_Truck_Detect>& b);

    static constexpr float HandOverDelay = 3.0f;   // seconds
    static constexpr int FinishScore = 1000;

    // Placement points 0 to 3.
    std::vector<furrow::Ref<furrow::SceneObject>> Spawn_position;
    // 0 a vehicle with a controller and a body; 5 to 8 level objects.
    std::vector<furrow::Ref<furrow::SceneObject>> tools;

    Big_Truck_Detect() : vehicles_(*this) {}

    void start() override;
    void onTriggerEnter(furrow::Collider& other) override;

    void FinalOff();
    void Cube4off();

private:
    furrow::SceneObject* spawn(int index) { return vehicles_.element(Spawn_position, "Spawn_position", index); }
    furrow::SceneObject* tool(int index) { return vehicles_.element(tools, "tools", index); }
    void levelEnd(int score);
    void updateScore(int score);

    VehicleDirector vehicles_;
    PadEntries entries_;
};

}  // namespace game
