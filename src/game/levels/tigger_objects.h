#pragma once
// tigger_objects: on the player's vehicles; entering a tagged object runs that tag's
// sequence (mount and switch on, checkpoints, vehicle hand-overs, the fuel stop, the
// bus accident, parking and the level end). Any other tag does nothing. Objects that
// fire once are destroyed by their row ("connect" and "checkpoint" fire every time).
//
// A vehicle enters an object once, whichever of its colliders touch it (PadEntries).
//
// Follow-ups run by name after a delay of scaled time; those scheduled later than the
// level end's outcome (two seconds) wait while the outcome holds the time scale at 0.
// Follow-ups that reach for a running L1_Script do the rest without it.
#include <string>

#include "game/levels/PadEntries.h"
#include "game/levels/VehicleDirector.h"
#include "platform/runtime/Engine.h"

namespace game {

class tigger_objects : public furrow::Behaviour {
public:
    static constexpr const char* kTypeName = "tigger_objects";
    static void bind(furrow::Binder<tigger_objects>& b);

    static constexpr float SwitchOnDelay = 2.0f;    // seconds after "connect"
    static constexpr float FuelStopTime = 10.0f;    // seconds at the pump
    static constexpr float AccidentTime = 5.0f;     // seconds of the bus scene
    static constexpr int FinishScore = 1000;

    // The virtual button pressed at a "connect" object.
    std::string Name = "Mount";
    furrow::Ref<furrow::SceneObject> petrol;
    bool levelComplete = false;

    tigger_objects() : vehicles_(*this) {}

    void start() override;
    void onTriggerEnter(furrow::Collider& other) override;
    void onTriggerExit(furrow::Collider& other) override;

    void SomeWait();
    void FuelFill();
    void petrol_false();
    void BusStart();
    void SetDownState();
    void SetUpState();

private:
    void hint(bool blinking);
    void levelEnd(int score);
    void updateScore(int score);
    void destroy(furrow::SceneObject& object);

    VehicleDirector vehicles_;
    PadEntries entries_;
};

}  // namespace game
