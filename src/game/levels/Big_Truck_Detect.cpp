/*
 * Dispatches on the tag of the object the truck enters, once PadEntries has admitted it. Both
 * deliveries score and end the level at once, then leave the vehicle change to a delayed call,
 * FinalOff or Cube4off. Vehicles are addressed by index through VehicleDirector, level objects and
 * placement points through tool() and spawn().
 */
#include "game/levels/Big_Truck_Detect.h"

#include "game/core/GameState.h"
#include "game/core/Level_Changer.h"
#include "game/core/Level_Manager.h"
#include "game/core/vHUDController.h"
#include "game/levels/L1_Script.h"
#include "game/levels/My_CheckPoints.h"
#include "platform/physics/Collider.h"

namespace game {

void Big_Truck_Detect::bind(furrow::Binder<Big_Truck_Detect>& b) {
    b.field("Spawn_position", &Big_Truck_Detect::Spawn_position)
     .field("tools", &Big_Truck_Detect::tools)
     .method("FinalOff", &Big_Truck_Detect::FinalOff)
     .method("Cube4off", &Big_Truck_Detect::Cube4off);
}

// Publishes this instance in GameState, the way this class itself finds L1_Script and
// My_CheckPoints.
void Big_Truck_Detect::start() { GameState::get().running<Big_Truck_Detect>() = this; }

void Big_Truck_Detect::levelEnd(int score) {
    if (auto* m = vehicles_.manager()) m->LevelEnd(score, true, -1);
}

void Big_Truck_Detect::updateScore(int score) {
    if (auto* outcome = Level_Changer::instance()) outcome->UpdateScore(score);
}

void Big_Truck_Detect::onTriggerEnter(furrow::Collider& other) {
    furrow::SceneObject& o = other.object();
    // Comes before any tag is looked at, so a refused entry can neither score nor queue a
    // hand-over.
    if (!entries_.admit(o)) return;
    const std::string& tag = o.tag();
    auto& v = vehicles_;
    // Unlike the other tags, a checkpoint is not consumed here; the chain decides what the entry
    // means.
    if (tag == "checkpoint") {
        if (auto* chain = GameState::get().running<My_CheckPoints>().get()) chain->CheckTriggerEnter();
    } else if (tag == "finalpoint") {
        // The truck, vehicle 3, is frozen first, then moved to point 0 and locked there while
        // FinalOff is pending.
        v.freeze(3);
        entries_.consume(o);
        updateScore(FinishScore);
        // Two separate figures: 1000 goes to Level_Changer as the score, 500 to Level_Manager with
        // the level's end.
        levelEnd(500);
        if (L1_Script* script = GameState::get().running<L1_Script>().get()) script->levelComplete = true;
        VehicleDirector::place(v.vehicle(3), spawn(0));
        v.lock(3);
        callLater("FinalOff", HandOverDelay);
    } else if (tag == "cube4") {
        entries_.consume(o);
        // Here tool 0 is the vehicle held still; Cube4off later takes its control away and hides
        // it.
        VehicleDirector::setKinematic(tool(0), true);
        updateScore(FinishScore);
        levelEnd(500);
        callLater("Cube4off", HandOverDelay);
    } else if (tag == "salajpark") {
        // Parking passes 200 to the level's end, with no score update and no hand-over.
        entries_.consume(o);
        v.freeze(3);
        levelEnd(200);
    }
}

void Big_Truck_Detect::FinalOff() {
    if (L1_Script* script = GameState::get().running<L1_Script>().get()) {
        auto& texts = script->Objectives_Text;
        auto* hud = vHUDController::instance();
        // Index 1 needs at least two texts. Too few gives a warning, a missing HUD gives none, and
        // the hand-over below runs in either case.
        if (texts.size() > 1 && hud) hud->SetMessage(texts[1], 0);
        else if (texts.size() <= 1) vehicles_.warnOnce("Objectives_Text", "Objectives_Text of L1_Script has no index 1; the message is not shown");
    }
    VehicleDirector::setShown(tool(0), false);
    // Placed before the camera switches and the vehicle is shown, so it first appears at point 1.
    VehicleDirector::place(vehicles_.vehicle(0), spawn(1));
    vehicles_.cameraTo(0);
    vehicles_.show(0);
}

// Swaps the level objects and hands over to vehicle 4. Vehicle 0 is only moved, to point 3; the
// camera, unlock, release and show all go to vehicle 4, which has been placed at point 2 by then.
void Big_Truck_Detect::Cube4off() {
    VehicleDirector::setControl(tool(0), false);
    VehicleDirector::setShown(tool(5), false);
    VehicleDirector::setShown(tool(0), false);
    VehicleDirector::setShown(tool(8), true);
    VehicleDirector::place(vehicles_.vehicle(4), spawn(2));
    VehicleDirector::place(vehicles_.vehicle(0), spawn(3));
    VehicleDirector::setShown(tool(6), false);
    VehicleDirector::setShown(tool(7), true);
    vehicles_.cameraTo(4);
    vehicles_.unlock(4);
    vehicles_.release(4);
    vehicles_.show(4);
}

}  // namespace game
