#include "game/levels/ObjectiveScript.h"

#include <algorithm>

#include "game/core/FieldProgressBar.h"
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

void ObjectiveScript::warnOnce(const std::string& key, const std::string& text) {
    if (!warned_.insert(key).second) return;
    furrow::log::warn(typeName(), " on ", object().path(), ": ", text);
}

furrow::SceneObject* ObjectiveScript::element(const std::vector<furrow::Ref<furrow::SceneObject>>& array,
                                              const char* name, int index) {
    if (index < 0 || index >= static_cast<int>(array.size())) {
        warnOnce(name, std::string(name) + " has no index " + std::to_string(index) + " (size " +
                           std::to_string(array.size()) + "); the steps that need it are skipped");
        return nullptr;
    }
    furrow::SceneObject* o = array[static_cast<std::size_t>(index)].get();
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

void ObjectiveScript::needObjectives(int count) {
    if (static_cast<int>(Objectives.size()) >= count) return;
    warnOnce("Objectives", "Objectives has " + std::to_string(Objectives.size()) + " flags for " +
                               std::to_string(count) + " objectives; the missing flags start false");
    Objectives.resize(static_cast<std::size_t>(count), false);
}

int ObjectiveScript::firstOpen(int count) const {
    for (int i = 0; i < count && i < static_cast<int>(Objectives.size()); ++i)
        if (!Objectives[static_cast<std::size_t>(i)]) return i;
    return count;
}

float ObjectiveScript::progress(const furrow::Ref<Field_Manager>& field, const char* name) {
    if (auto* f = field.get()) return f->CurrentProgress;
    warnOnce(name, std::string(name) + " is not set; its progress reads 0");
    return 0.0f;
}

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

furrow::SceneObject* ObjectiveScript::currentVehicle() { return playerVehicle(Level_Manager::vehicle); }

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

void ObjectiveScript::clearSlot(int slot) {
    if (auto* hud = vHUDController::instance()) hud->ClearMessage(slot);
}

void ObjectiveScript::updateScore() {
    if (auto* outcome = Level_Changer::instance()) outcome->UpdateScore(_score);
    else warnOnce("outcome", "no level outcome (Level_Changer) runs; the score is not passed on");
}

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
    if (auto* o = element(Activities, "Activities", index); o && !o->activeSelf()) o->setActive(true);
}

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

void ObjectiveScript::showFieldTexts() {
    if (checkWheat) showText(0, 0);
    if (checkCorn) {
        if (checkWheat) showText(1, 1);
        else showText(0, 0);
    }
}

void ObjectiveScript::fetchMachineThenWorkFields(MachineType machine, float threshold, int objectiveScore,
                                                 int endScore, bool logComplete) {
    switch (firstOpen(2)) {
        case 0:
            Objectives[0] = carries(currentVehicle(), machine);
            if (!Objectives[0]) return;
            _score = objectiveScore;
            updateScore();
            if (checkWheat) showText(1, 0);
            if (checkCorn) {
                if (checkWheat) showText(2, 1);
                else showText(1, 0);
            }
            return;
        case 1:
            Objectives[1] = fieldTest(threshold);
            if (checkCorn) showActivity(0);
            if (!Objectives[1] || levelComplete) return;
            _score = objectiveScore;
            updateScore();
            if (logComplete) furrow::log::debug("Level Complete Called");
            endLevel(endScore);
            return;
        default: return;
    }
}

}  // namespace game
