/*
 * Runs the scripted event for a tagged object that the vehicle drives into. PadEntries first drops
 * repeated entries, then the tag selects one branch of onTriggerEnter(), which acts through
 * VehicleDirector, the level manager and the HUD classes. Events that take time hold vehicle 0 and
 * schedule a bound method by name; FuelFill() and BusStart() later release it. Other branches end
 * the level or swap the vehicle being driven.
 */
#include "game/levels/tigger_objects.h"

#include "game/audio/MachineSounds.h"
#include "game/core/GameState.h"
#include "game/core/Level_Changer.h"
#include "game/core/Level_Manager.h"
#include "game/core/WaitBar.h"
#include "game/core/vHUDController.h"
#include "game/farming/FarmingMachinery.h"
#include "game/guidance/DetectionMine.h"
#include "game/levels/L1_Script.h"
#include "game/levels/My_CheckPoints.h"
#include "platform/log/Log.h"
#include "platform/physics/Body.h"
#include "platform/physics/Collider.h"

namespace game {

namespace {
// The vehicle's machine sounds; the pads ride on the vehicle or below it.
MachineSounds* soundsOf(furrow::SceneObject& o) { return o.getComponentInParent<MachineSounds>(); }
}  // namespace

void tigger_objects::bind(furrow::Binder<tigger_objects>& b) {
    b.field("Name", &tigger_objects::Name)
     .field("petrol", &tigger_objects::petrol)
     .field("levelComplete", &tigger_objects::levelComplete)
     .method("SomeWait", &tigger_objects::SomeWait)
     .method("FuelFill", &tigger_objects::FuelFill)
     .method("petrol_false", &tigger_objects::petrol_false)
     .method("BusStart", &tigger_objects::BusStart)
     .method("SetDownState", &tigger_objects::SetDownState)
     .method("SetUpState", &tigger_objects::SetUpState);
}

// Makes this instance reachable through GameState; the scripts and chains used below are found the
// same way.
void tigger_objects::start() { GameState::get().running<tigger_objects>() = this; }

// Without a level manager the level is not ended, and the director logs that once.
void tigger_objects::levelEnd(int score) {
    if (auto* m = vehicles_.manager()) m->LevelEnd(score, true, -1);
}

void tigger_objects::updateScore(int score) {
    if (auto* outcome = Level_Changer::instance()) outcome->UpdateScore(score);
}

// Goes through entries_ instead of straight to the scene, so the vehicle's other colliders cannot
// run the same row again before the object is gone.
void tigger_objects::destroy(furrow::SceneObject& object) { entries_.consume(object); }

// The hint on button 1 of the scene's button hints, when the scene has them.
void tigger_objects::hint(bool blinking) {
    DetectionMine* mine = GameState::get().running<DetectionMine>().get();
    if (!mine) return;
    furrow::SceneObject* button = vehicles_.element(mine->m_Buttons, "m_Buttons", 1);
    if (blinking) {
        furrow::SceneObject* pos = vehicles_.element(mine->Arrow_Pos, "Arrow_Pos", 1);
        if (button) mine->StartBlinking(button, pos);
    } else {
        mine->StopBlinking(button);
    }
}

void tigger_objects::onTriggerEnter(furrow::Collider& other) {
    furrow::SceneObject& o = other.object();
    // Must come before the tag test: admit() records the entry, and a second collider of the
    // vehicle in the same step stops here.
    if (!entries_.admit(o)) return;
    const std::string& tag = o.tag();
    auto& v = vehicles_;
    if (tag == "connect") {
        // The mounted machine's working part is a collider of this vehicle too and
        // enters the object again as the vehicle drives on: that entry must neither
        // dismount the machine (a second press) nor switch it off (SomeWait).
        auto* machinery = object().getComponentInParent<FarmingMachinery>();
        if (machinery && machinery->isMounted) return;
        hint(true);
        // One press: the loose machine the vehicle stands at mounts in the next frame.
        furrow::engine().input().press(Name);
        furrow::engine().input().release(Name);
        // The switch-on is delayed because the machine has to be mounted first, which happens
        // after this call returns.
        callLater("SomeWait", SwitchOnDelay);
    } else if (tag == "checkpoint") {
        if (auto* chain = GameState::get().running<My_CheckPoints>().get()) chain->CheckTriggerEnter();
    } else if (tag == "cube2") {
        // Stops vehicle 0 by its body alone; its input flag and visibility stay as they are.
        v.freeze(0);
        updateScore(FinishScore);
        levelEnd(500);
        destroy(o);
    } else if (tag == "cube3") {
        v.freeze(4);
        destroy(o);
        updateScore(FinishScore);
        levelEnd(500);
        // Hands the player over from vehicle 4 to vehicle 3. Vehicles 4 and 0 disappear first,
        // then the camera moves and vehicle 3 is unlocked and released before it is shown.
        v.lock(4);
        v.hide(0);
        v.hide(4);
        v.cameraTo(3);
        v.unlock(3);
        v.release(3);
        v.show(3);
    } else if (tag == "cube5") {
        v.freeze(4);
        destroy(o);
        v.lock(4);
        v.hide(4);
        // Vehicle 0 is put at spawn 10 while still in its earlier state, so it is in place before
        // it is released and shown.
        v.placeAtSpawn(0, 10);
        v.unlock(0);
        v.release(0);
        v.cameraTo(0);
        v.show(0);
        if (auto* m = v.manager()) VehicleDirector::setShown(m->LastObject.get(), true);
    } else if (tag == "cube6" || tag == "salaj") {
        destroy(o);
        // Finds the body upwards from this object, so it stops whichever vehicle carries it
        // without an index. The body's own object is passed on because setKinematic() does not
        // search parents.
        if (auto* body = object().getComponentInParent<furrow::Body>()) VehicleDirector::setKinematic(&body->object(), true);
        updateScore(FinishScore);
        levelEnd(500);
    } else if (tag == "cube7") {
        destroy(o);
        VehicleDirector::setShown(petrol.get(), true);
        v.lock(0);
        // Frozen before it is moved to spawn 12, so it stands there until FuelFill() releases it.
        v.freeze(0);
        v.placeAtSpawn(0, 12);
        // Both calls, the wait bar and the filling sound share FuelStopTime. The order of the two
        // calls does not matter: FuelFill() handles the vehicle and the message, petrol_false()
        // the petrol object.
        callLater("FuelFill", FuelStopTime);
        callLater("petrol_false", FuelStopTime);
        if (auto* wait = WaitBar::instance()) wait->Begin("FILLING THE TANK", FuelStopTime);
        if (auto* sounds = soundsOf(object())) sounds->FuelFilling(FuelStopTime);
    } else if (tag == "cube8_animal") {
        destroy(o);
        if (auto* sounds = soundsOf(object())) sounds->TrolleyLoading();
        // Moves the vehicle to spawn 14 without locking or freezing it, so the player can drive on
        // at once.
        v.placeAtSpawn(0, 14);
        v.showProp(4, true);
        v.showProp(5, true);
        v.showProp(6, true);
    } else if (tag == "cube9_animal") {
        destroy(o);
        v.lock(0);
        v.freeze(0);
        // The ends with a score of 200 set levelComplete here and do not call updateScore(); those
        // with 500 do the reverse.
        levelEnd(200);
        levelComplete = true;
    } else if (tag == "AccidentBus") {
        destroy(o);
        v.lock(0);
        v.freeze(0);
        if (auto* m = v.manager()) m->FadeIn();
        // Vehicle 0 stays held for AccidentTime, the span the wait bar is given too; BusStart()
        // then releases it and reverses the fade.
        callLater("BusStart", AccidentTime);
        if (auto* wait = WaitBar::instance()) wait->Begin("THE ROAD IS BLOCKED", AccidentTime);
    } else if (tag == "TruckSave" || tag == "parkanim1" || tag == "parkanim2") {
        destroy(o);
        v.freeze(0);
        levelEnd(200);
        levelComplete = true;
    } else if (tag == "endgame") {
        destroy(o);
        // Ends the level without stopping a vehicle, unlike the other branches that end it.
        levelEnd(200);
        levelComplete = true;
    }
}

void tigger_objects::onTriggerExit(furrow::Collider& other) {
    // Exits do not pass through PadEntries, so the first of the vehicle's colliders to leave
    // already stops the hint.
    if (!other.object().compareTag("connect")) return;
    furrow::log::debug("exit");
    hint(false);
}

void tigger_objects::SomeWait() {
    // ActivateMachine toggles; a machine already on stays on.
    Level_Manager* m = vehicles_.manager();
    // Looks up the driven vehicle when the delay is over, so a change of vehicle in the meantime
    // is respected.
    furrow::SceneObject* v = m ? m->drivenVehicle() : nullptr;
    auto* machinery = v ? v->getComponent<FarmingMachinery>() : nullptr;
    // A vehicle without FarmingMachinery counts as not ready, so ActivateMachine() is called for
    // it as well.
    if (m && !(machinery && machinery->isReady)) m->ActivateMachine();
    DetectionMine::buttonClicked();
}

// The message depends on a running L1_Script, but the vehicle is released in either case, so other
// levels can use the same fuel stop.
void tigger_objects::FuelFill() {
    if (L1_Script* script = GameState::get().running<L1_Script>().get()) {
        auto& texts = script->Objectives_Text;
        auto* hud = vHUDController::instance();
        // "Tank full, now fetch the machine" only while it is still to be fetched.
        const bool fetched = !script->Objectives.empty() && script->Objectives[0];
        // Three texts are enough, as index 2 is the last one read. With two the warning is logged;
        // with three, a missing HUD or a fetched machine just means no message.
        if (texts.size() > 2 && hud && !fetched) hud->SetMessage(texts[2], 0);
        else if (texts.size() <= 2) vehicles_.warnOnce("Objectives_Text", "Objectives_Text of L1_Script has no index 2; the fuel message is not shown");
    }
    // Undoes the lock and freeze of the "cube7" branch.
    vehicles_.unlock(0);
    vehicles_.release(0);
    vehicles_.showProp(2, true);
}

void tigger_objects::petrol_false() { VehicleDirector::setShown(petrol.get(), false); }

// Second half of the "AccidentBus" event: gives vehicle 0 back, replaces prop 7 with props 8 and
// 9, and fades out.
void tigger_objects::BusStart() {
    vehicles_.unlock(0);
    vehicles_.release(0);
    vehicles_.showProp(7, false);
    vehicles_.showProp(8, true);
    vehicles_.showProp(9, true);
    if (auto* m = vehicles_.manager()) m->FadeOut();
}

// Holds the button down until SetUpState() is called, whereas the "connect" branch presses and
// releases within one call.
void tigger_objects::SetDownState() { furrow::engine().input().press(Name); }

void tigger_objects::SetUpState() { furrow::engine().input().release(Name); }

}  // namespace game
