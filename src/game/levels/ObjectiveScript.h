#pragma once
// What the objective scripts and tutorials share: the fields of the family, the
// per-frame gate on the time scale, the first open objective, the machine, zone and
// field tests, and the calls out to the HUD, the score and the level end.
//
// Each script binds only the shared fields it uses (bindShared below). Scene arrays
// are indexed by level data: an index outside its array, or an unset element, is
// logged once per script and array as a warning naming both, and the step that
// needed it is skipped. An Objectives array shorter than the script's chain is
// lengthened at start-up with one warning, so the chain still runs to its end.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/core/Level_Manager.h"
#include "game/farming/CropStatus.h"
#include "game/farming/Field_Manager.h"
#include "game/farming/MachineType.h"
#include "platform/runtime/Engine.h"

namespace game {

class ObjectiveScript : public furrow::Behaviour {
public:
    furrow::Ref<Level_Manager> parent;
    bool levelComplete = false;
    furrow::Ref<furrow::SceneObject> Arrow2;
    furrow::Ref<furrow::SceneObject> Arrow3;
    furrow::Ref<furrow::SceneObject> Arrow4;
    std::vector<bool> Objectives;
    std::vector<furrow::Ref<furrow::SceneObject>> Activities;
    bool checkWheat = false;
    bool checkCorn = false;
    CropStatus _wheatCropStatus = CropStatus::Plained;
    CropStatus _cornCropStatus = CropStatus::Plained;
    furrow::Ref<Field_Manager> _wheatField;
    furrow::Ref<Field_Manager> _cornField;
    std::vector<std::string> Objectives_Text;
    MachineType _machineType = MachineType::Tractor;
    int _score = 0;

    // Sets the wheat field, then the corn field, to their start stages, whatever the
    // check flags say. Called by name InitializeDelay after start-up.
    void InitializeFields();

    static constexpr float InitializeDelay = 0.5f;   // seconds of scaled time

    // Scene-array access for the script's own arrays and the manager's: null, with a
    // warning the first time per array, for a bad index or an unset element.
    furrow::SceneObject* element(const std::vector<furrow::Ref<furrow::SceneObject>>& array, const char* name,
                                 int index);

protected:
    template <class T, class F>
    static void bindShared(furrow::Binder<T>& b, const char* name, F ObjectiveScript::*member) {
        b.field(name, static_cast<F T::*>(member));
    }
    // The field checks every field-working script binds: which fields, their stages.
    template <class T>
    static void bindFieldChecks(furrow::Binder<T>& b) {
        bindShared(b, "checkWheat", &ObjectiveScript::checkWheat);
        bindShared(b, "_wheatCropStatus", &ObjectiveScript::_wheatCropStatus);
        bindShared(b, "_wheatField", &ObjectiveScript::_wheatField);
        bindShared(b, "checkCorn", &ObjectiveScript::checkCorn);
        bindShared(b, "_cornCropStatus", &ObjectiveScript::_cornCropStatus);
        bindShared(b, "_cornField", &ObjectiveScript::_cornField);
    }
    template <class T>
    static void bindInitializeFields(furrow::Binder<T>& b) {
        b.method("InitializeFields", static_cast<void (T::*)()>(&ObjectiveScript::InitializeFields));
    }

    // The scene's manager: parent when set, else the running one.
    Level_Manager* manager();
    // Time scale 0 or less: the game is paused or at the outcome screen.
    static bool paused();
    // Makes Objectives hold at least count flags (warning once when it did not).
    void needObjectives(int count);
    // The first objective whose flag is false, or count when all are met.
    int firstOpen(int count) const;

    // The field test: checkWheat and/or checkCorn against threshold percent.
    bool fieldTest(float threshold);
    // Machine test: the FarmingMachinery on vehicle carries type.
    static bool carries(furrow::SceneObject* vehicle, MachineType type);
    // Zone test: done of the DetectTriggerTag on Activities[index].
    bool zoneDone(int index);
    // The current player vehicle of the manager (its static vehicle index).
    furrow::SceneObject* currentVehicle();
    furrow::SceneObject* playerVehicle(int index);

    float progress(const furrow::Ref<Field_Manager>& field, const char* name);
    void showText(int textIndex, int slot);
    void showMessage(const std::string& text, int slot);
    void clearSlot(int slot);
    void updateScore();
    // Ends the level once: nothing when levelComplete is already set.
    void endLevel(int score);
    void show(const furrow::Ref<furrow::SceneObject>& object, const char* name);
    void showActivity(int index);
    void hideAll(const std::vector<furrow::Ref<furrow::SceneObject>>& objects);
    // "EnableParticle" to playerTools[index] of the manager.
    void enableParticle(int toolIndex);
    // The usual texts for the fields to work: wheat in slot 0, corn in the next slot.
    void showFieldTexts();
    // The machine levels' chain, one objective tested per call: 0 the current vehicle
    // carries machine, 1 the field test at threshold; each pays objectiveScore and the
    // level ends with endScore, after "Level Complete Called" when logComplete.
    void fetchMachineThenWorkFields(MachineType machine, float threshold, int objectiveScore, int endScore,
                                    bool logComplete);

    // While objective key waits on the vehicle's machine: each time the vehicle moves
    // to another step (it carries another machine, lacks this one, has it switched off,
    // has it working), slot is given that step's text, workText for the last. The first
    // look of an objective only notes the step, so the objective's own text stands
    // until the player changes something. A machine that is never switched on (the
    // trolley) goes straight from fetched to working.
    void followMachineSteps(int key, int slot, furrow::SceneObject* vehicle, MachineType machine,
                            const std::string& workText);
    // For a zone objective that needs the trolley: a trolley dropped on the way is
    // asked for again, and once it is hitched again the objective's own text returns
    // (or the last text before it, where the level gives fewer).
    void followTrolley(int objective, furrow::SceneObject* vehicle);
    // "Plough the field: drive over it up to the bar's mark", for a field machine.
    static std::string fieldWorkText(MachineType machine);

    void warnOnce(const std::string& key, const std::string& text);

private:
    struct StepSeen {
        int key = -1;
        int step = -1;
    };
    std::map<int, StepSeen> steps_;   // by slot
    std::set<std::string> warned_;
};

}  // namespace game
