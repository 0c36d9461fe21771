/*
 * Supplies the steps from which level scripts build their objective chains. A script finds its
 * first open flag, tests that objective against a vehicle, zone or field, and on success passes on
 * texts, score and finally the level end. Calls to the HUD, manager and outcome go through helpers
 * that tolerate an absent receiver, so a badly filled scene loses a step and logs it rather than
 * stopping. Texts that follow the machine depend on state remembered per HUD slot, so those
 * methods are meant to be called repeatedly while an objective is open.
 */
#include "game/levels/ObjectiveScript.h"

#include <algorithm>

#include "game/core/FieldProgressBar.h"
#include "game/core/GameState.h"
#include "game/core/Level_Changer.h"
#include "game/core/Level_Manager.h"
#include "game/core/vHUDController.h"
#include "game/farming/FarmingMachinery.h"
#include "game/farming/Field_Manager.h"
#include "game/levels/DetectTriggerTag.h"
#include "platform/log/Log.h"

namespace game {

void ObjectiveScript::InitializeFields() {
    if (auto* wheat = _wheatField.get()) wheat->SetStatus(_wheatCropStatus);
    else warnOnce("_wheatField", "_wheatField is not set; InitializeFields leaves the wheat field alone");
    if (auto* corn = _cornField.get()) corn->SetStatus(_cornCropStatus);
    else warnOnce("_cornField", "_cornField is not set; InitializeFields leaves the corn field alone");
}

// The key decides, not the text. InitializeFields and progress both use "_wheatField", so
// whichever meets the unset field first logs it and the other stays silent.
void ObjectiveScript::warnOnce(const std::string& key, const std::string& text) {
    if (!warned_.insert(key).second) return;
    furrow::log::warn(typeName(), " on ", object().path(), ": ", text);
}

furrow::SceneObject* ObjectiveScript::element(const std::vector<furrow::Ref<furrow::SceneObject>>& array,
                                              const char* name, int index) {
    // Keyed by the array name alone: after a bad index 4, a bad index 7 in the same array is not
    // logged.
    if (index < 0 || index >= static_cast<int>(array.size())) {
        warnOnce(name, std::string(name) + " has no index " + std::to_string(index) + " (size " +
                           std::to_string(array.size()) + "); the steps that need it are skipped");
        return nullptr;
    }
    furrow::SceneObject* o = array[static_cast<std::size_t>(index)].get();
    // Here the key includes the index, so "Activities#2" and "Activities#3" are each reported
    // once.
    if (!o)
        warnOnce(std::string(name) + "#" + std::to_string(index),
                 std::string(name) + "[" + std::to_string(index) + "] is not set; the steps that need it are skipped");
    return o;
}

Level_Manager* ObjectiveScript::manager() {
    if (auto* m = parent.get()) return m;
    Level_Manager* m = Level_Manager::instance();
    if (!m) warnOnce("parent", "no level manager (parent is not set and none runs)");
    return m;
}

bool ObjectiveScript::paused() { return furrow::engine().clock().timeScale <= 0.0f; }

// Existing flags keep their values. With 3 flags and a count of 5, two false ones are appended; a
// longer array is left as it is.
void ObjectiveScript::needObjectives(int count) {
    if (static_cast<int>(Objectives.size()) >= count) return;
    warnOnce("Objectives", "Objectives has " + std::to_string(Objectives.size()) + " flags for " +
                               std::to_string(count) + " objectives; the missing flags start false");
    Objectives.resize(static_cast<std::size_t>(count), false);
}

// Flags {true, false, true} with count 3 give 1: a later true flag does not hide an earlier open
// one. An array shorter than count, with all its flags true, also returns count and reads as
// finished, which is why needObjectives has to run first.
int ObjectiveScript::firstOpen(int count) const {
    for (int i = 0; i < count && i < static_cast<int>(Objectives.size()); ++i)
        if (!Objectives[static_cast<std::size_t>(i)]) return i;
    return count;
}

// An unset field reads 0, so it cannot pass a threshold above 0 and its objective stays open.
float ObjectiveScript::progress(const furrow::Ref<Field_Manager>& field, const char* name) {
    if (auto* f = field.get()) return f->CurrentProgress;
    warnOnce(name, std::string(name) + " is not set; its progress reads 0");
    return 0.0f;
}

// With both checks on, both fields must reach the threshold. Wheat at 80 and corn at 60 against 70
// fail, and the bar is given 60. With neither check on, the result is false and nothing is
// reported.
bool ObjectiveScript::fieldTest(float threshold) {
    bool result = false;
    float shown = 0.0f;   // the field furthest from the goal, so the bar wins with the test
    if (checkWheat) {
        shown = progress(_wheatField, "_wheatField");
        result = shown >= threshold;
    }
    if (checkCorn) {
        const float corn = progress(_cornField, "_cornField");
        shown = checkWheat ? std::min(shown, corn) : corn;
        result = checkWheat ? (result && corn >= threshold) : corn >= threshold;
    }
    if (checkWheat || checkCorn)
        if (auto* bar = FieldProgressBar::instance()) bar->Report(shown, threshold);
    return result;
}

bool ObjectiveScript::carries(furrow::SceneObject* vehicle, MachineType type) {
    if (!vehicle) return false;
    auto* machinery = vehicle->getComponent<FarmingMachinery>();
    return machinery && machinery->_machineType == type;
}

// A missing zone reads as not done, so the objective waiting on it stays open instead of passing
// by accident.
bool ObjectiveScript::zoneDone(int index) {
    furrow::SceneObject* o = element(Activities, "Activities", index);
    if (!o) return false;
    auto* zone = o->getComponent<DetectTriggerTag>();
    if (!zone) {
        warnOnce("zone#" + std::to_string(index),
                 "Activities[" + std::to_string(index) + "] has no DetectTriggerTag; that zone is never reached");
        return false;
    }
    return zone->done;
}

furrow::SceneObject* ObjectiveScript::playerVehicle(int index) {
    Level_Manager* m = manager();
    return m ? element(m->playerVehicles, "playerVehicles", index) : nullptr;
}

furrow::SceneObject* ObjectiveScript::currentVehicle() { return playerVehicle(GameState::get().vehicle); }

void ObjectiveScript::showMessage(const std::string& text, int slot) {
    if (auto* hud = vHUDController::instance()) hud->SetMessage(text, slot);
    else warnOnce("hud", "no HUD (vHUDController) runs; objective messages are not shown");
}

void ObjectiveScript::showText(int textIndex, int slot) {
    if (textIndex < 0 || textIndex >= static_cast<int>(Objectives_Text.size())) {
        warnOnce("Objectives_Text", "Objectives_Text has no index " + std::to_string(textIndex) + " (size " +
                                        std::to_string(Objectives_Text.size()) + "); that message is not shown");
        return;
    }
    showMessage(Objectives_Text[static_cast<std::size_t>(textIndex)], slot);
}

// Silent without a HUD, unlike showMessage, since there is then nothing to clear.
void ObjectiveScript::clearSlot(int slot) {
    if (auto* hud = vHUDController::instance()) hud->ClearMessage(slot);
}

void ObjectiveScript::updateScore() {
    if (auto* outcome = Level_Changer::instance()) outcome->UpdateScore(_score);
    else warnOnce("outcome", "no level outcome (Level_Changer) runs; the score is not passed on");
}

// The flag is set even when no manager was found, so the end is attempted only once.
void ObjectiveScript::endLevel(int score) {
    if (levelComplete) return;
    if (auto* m = manager()) m->LevelEnd(score, true, -1);
    levelComplete = true;
}

void ObjectiveScript::show(const furrow::Ref<furrow::SceneObject>& object, const char* name) {
    if (auto* o = object.get()) {
        if (!o->activeSelf()) o->setActive(true);
    } else {
        warnOnce(name, std::string(name) + " is not set; it is not shown");
    }
}

void ObjectiveScript::showActivity(int index) {
    // The activeSelf check makes this cheap to repeat: the field step of the machine chain calls
    // it each time it runs, but only a hidden object is switched on.
    if (auto* o = element(Activities, "Activities", index); o && !o->activeSelf()) o->setActive(true);
}

// Unset elements are skipped without a warning, unlike in element.
void ObjectiveScript::hideAll(const std::vector<furrow::Ref<furrow::SceneObject>>& objects) {
    for (auto& r : objects)
        if (auto* o = r.get()) o->setActive(false);
}

void ObjectiveScript::enableParticle(int toolIndex) {
    Level_Manager* m = manager();
    if (!m) return;
    if (auto* tool = element(m->playerTools, "playerTools", toolIndex))
        furrow::engine().sendMessage(tool, "EnableParticle");
}

// Corn takes text 1 and slot 1 only behind wheat; alone it moves up to text 0 in slot 0, so a
// level with one field lists a single text.
void ObjectiveScript::showFieldTexts() {
    if (checkWheat) showText(0, 0);
    if (checkCorn) {
        if (checkWheat) showText(1, 1);
        else showText(0, 0);
    }
}

namespace {

// Values start at 0, so the -1 that StepSeen begins with matches no step.
enum MachineStep { CarriesAnother, Lacks, SwitchedOff, Working };

// The word for a machine in the step texts; a harvester's own header is the harvester.
// Only the guide's own machine words appear, so a text names no machine but its own.
std::string machineWord(MachineType t, bool asHeader) {
    switch (t) {
        case MachineType::Plaining_Machine: return "plainer";
        case MachineType::Plowing_Machine: return "plough";
        case MachineType::Seeding_Machine: return "seeder";
        case MachineType::Watering_Machine: return "watering tank";
        case MachineType::Spraying_Machine: return "sprayer";
        case MachineType::Trolly: return "trolley";
        case MachineType::Harvestor_Wheat: return asHeader ? "wheat header" : "harvester";
        case MachineType::Harvestor_Corn: return asHeader ? "corn header" : "harvester";
        default: return "machine";
    }
}

// These two have no on and off step, so isReady is not consulted for them.
bool switchesOn(MachineType t) { return t != MachineType::Trolly && t != MachineType::Tractor; }

}  // namespace

std::string ObjectiveScript::fieldWorkText(MachineType machine) {
    switch (machine) {
        case MachineType::Plaining_Machine: return "Clear the field: drive over it up to the bar's mark";
        case MachineType::Plowing_Machine: return "Plough the field: drive over it up to the bar's mark";
        case MachineType::Seeding_Machine: return "Sow the field: drive over it up to the bar's mark";
        case MachineType::Watering_Machine: return "Water the field: drive over it up to the bar's mark";
        case MachineType::Spraying_Machine: return "Spray the field: drive over it up to the bar's mark";
        case MachineType::Harvestor_Wheat: return "Harvest the wheat field up to the bar's mark";
        case MachineType::Harvestor_Corn: return "Harvest the corn field up to the bar's mark";
        default: return "Work the field up to the bar's mark";
    }
}

// Works out the step from the vehicle's present state and speaks only when it differs from the
// remembered one, so repeated calls do not rewrite the slot. A vehicle without FarmingMachinery
// leaves both the memory and the message untouched.
void ObjectiveScript::followMachineSteps(int key, int slot, furrow::SceneObject* vehicle, MachineType machine,
                                         const std::string& workText) {
    auto* machinery = vehicle ? vehicle->getComponent<FarmingMachinery>() : nullptr;
    if (!machinery) return;
    const MachineType carried = machinery->_machineType;
    int step = Working;
    // isMounted separates a wrong machine that must be dropped first from having none hitched. If
    // a trolley is wanted, a mounted plough gives CarriesAnother, and once it is dropped the step
    // becomes Lacks.
    if (carried != machine) step = machinery->isMounted ? CarriesAnother : Lacks;
    else if (switchesOn(machine) && !machinery->isReady) step = SwitchedOff;

    // A slot seen for the first time is created with key -1, so objective keys must not be -1 or
    // the first look would not be recognised. A new key in the same slot starts the memory over.
    StepSeen& seen = steps_[slot];
    if (seen.key != key) {
        seen = {key, step};
        return;
    }
    if (seen.step == step) return;
    seen.step = step;
    // A harvester type the vehicle was not built as is a header it hitches.
    const MachineType own = machinery->ownType();
    // For a vehicle built as a wheat harvester, wanting wheat gives "harvester" and wanting corn
    // gives "corn header".
    const std::string name = machineWord(machine, machine != own);
    switch (step) {
        case CarriesAnother: {
            std::string text = "Drop the " + machineWord(carried, carried != own) + ": press M";
            // Left out for the vehicle's own type, which is not something it has to hitch.
            // Otherwise the text reads, for example, "Drop the plough: press M, then hitch the
            // trolley".
            if (machine != own) text += ", then hitch the " + name;
            showMessage(text, slot);
            return;
        }
        case Lacks: showMessage("Hitch the " + name + ": drive to it and press M", slot); return;
        case SwitchedOff: showMessage("Switch the " + name + " on: press N", slot); return;
        default: showMessage(workText, slot); return;
    }
}

void ObjectiveScript::followTrolley(int objective, furrow::SceneObject* vehicle) {
    // The objective's own text, or the last one before it where the level gives fewer.
    const int last = static_cast<int>(Objectives_Text.size()) - 1;
    // With 3 texts, objective 4 is clamped to index 2. The empty case is split off because
    // std::clamp requires its upper bound not to be below the lower one, and last would be -1.
    const std::string text = last < 0 ? std::string()
                                      : Objectives_Text[static_cast<std::size_t>(std::clamp(objective, 0, last))];
    followMachineSteps(objective, 0, vehicle, MachineType::Trolly, text);
}

void ObjectiveScript::fetchMachineThenWorkFields(MachineType machine, float threshold, int objectiveScore,
                                                 int endScore, bool logComplete) {
    // Needs two flags in Objectives: with an empty array firstOpen returns 2 and the chain does
    // nothing. Once both are met it also lands in the default, so nothing is paid twice.
    switch (firstOpen(2)) {
        case 0:
            Objectives[0] = carries(currentVehicle(), machine);
            if (!Objectives[0]) return;
            _score = objectiveScore;
            updateScore();
            // Text 0 is left for the fetching objective, so the field texts start at 1, one higher
            // than in showFieldTexts; the slots are the same.
            if (checkWheat) showText(1, 0);
            if (checkCorn) {
                if (checkWheat) showText(2, 1);
                else showText(1, 0);
            }
            return;
        case 1:
            Objectives[1] = fieldTest(threshold);
            // Runs before the result is looked at, so with corn the activity is shown from the
            // first field test on, not when the field is finished.
            if (checkCorn) showActivity(0);
            if (!Objectives[1]) {
                // Key 1 is this objective's index. The first call only notes the step, so the
                // texts set when objective 0 was met stay up until the machine is dropped, swapped
                // or switched.
                followMachineSteps(1, 0, currentVehicle(), machine, fieldWorkText(machine));
                return;
            }
            // If the level was already ended elsewhere, the flag is still recorded but no score is
            // sent.
            if (levelComplete) return;
            // Assigned, not added: _score holds the pay of one objective, and the end score goes
            // to endLevel separately.
            _score = objectiveScore;
            updateScore();
            if (logComplete) furrow::log::debug("Level Complete Called");
            endLevel(endScore);
            return;
        default: return;
    }
}

}  // namespace game
