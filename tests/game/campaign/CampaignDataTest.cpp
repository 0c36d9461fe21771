// The shipped gameplay scene and the 30 level files: every array the level runtime,
// the machinery and the level scripts index holds what they index, and every level
// gives its player vehicle something it can finish.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ShippedAssets.h"
#include "../core/CoreFixture.h"
#include "game/core/FieldProgressBar.h"
#include "game/core/GameState.h"
#include "game/core/Level_Changer.h"
#include "game/core/vHUDController.h"
#include "game/farming/FarmingMachinery.h"
#include "game/farming/FarmingMachineryPart.h"
#include "game/farming/Field_Manager.h"
#include "game/levels/Default_Script.h"
#include "game/levels/L1_Script.h"
#include "game/levels/L1_Script1.h"
#include "game/levels/L7_Script.h"
#include "game/levels/Tutorial_Script.h"
#include "platform/physics/Body.h"
#include "platform/scene/SceneFile.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/FollowCamera.h"
#include "platform/vehicle/VehicleController.h"

namespace game::test {
namespace {

using furrow::Json;
using furrow::SceneObject;


// One level of data/levels.txt, the designers' own record of each level's set-up.
struct LevelRow {
    // The -1 defaults mean "none": they match no index of a scene array, so a comparison with one
    // fails by itself and needs no extra test.
    int level = -1;
    std::vector<int> hide;
    int player = -1, spawn = -1;
    int keptTarget = -1;   // the vehicle the follow camera keeps; -1: the player's
    bool controls = false, far = false;
    std::vector<int> tools;
    bool hideWheat = false;
    int extraEnvironment = -1;
    float limit = 0.0f;
    int reward = 0;
    std::string mission;
};

// Strips spaces only, not tabs. A cell of nothing but spaces gives "", because the first search
// then finds no position to cut from. For "  a b " the first kept index is 2 and the last 4, so 3
// characters remain: "a b".
std::string trim(const std::string& s) {
    const auto first = s.find_first_not_of(' ');
    return first == std::string::npos ? "" : s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// Reads a comma list such as "1,4,7"; a lone "-" is the record's way to write an empty list. An
// item that does not start with a number makes stoi throw, which ends the reading of the table.
std::vector<int> indices(const std::string& cell) {
    std::vector<int> out;
    if (cell == "-") return out;
    std::stringstream in(cell);
    for (std::string item; std::getline(in, item, ',');) out.push_back(std::stoi(item));
    return out;
}

// Throws on anything but the two words, so that a misspelt cell stops the test instead of passing
// as "no".
bool yes(const std::string& cell) {
    if (cell != "yes" && cell != "no") throw std::runtime_error("yes or no expected, not '" + cell + "'");
    return cell == "yes";
}

// Parses the record on the first call and hands out the same rows afterwards. A malformed row
// throws. A file that cannot be opened gives no rows at all, which the size check at the start of
// LevelTable's test reports.
const std::vector<LevelRow>& levelTable() {
    static const std::vector<LevelRow> rows = [] {
        std::vector<LevelRow> out;
        std::ifstream in(FURROW_SOURCE_DIR "/tests/game/campaign/data/levels.txt");
        for (std::string line; std::getline(in, line);) {
            // A comment line must have its # in the very first column; with a space before it, the
            // line would be read as a row.
            if (trim(line).empty() || line[0] == '#') continue;
            std::vector<std::string> c;
            std::stringstream cells(line);
            // Twelve cells need eleven bars between them. A bar at the start of a line would count
            // as one more, empty cell.
            for (std::string cell; std::getline(cells, cell, '|');) c.push_back(trim(cell));
            if (c.size() != 12) throw std::runtime_error("levels.txt: 12 columns expected in: " + line);
            LevelRow r;
            r.level = std::stoi(c[0]);
            r.hide = indices(c[1]);
            r.player = std::stoi(c[2]);
            r.spawn = std::stoi(c[3]);
            // The camera cell has three forms. "yes" and "before" both leave keptTarget at -1, so
            // the camera is expected on the player's vehicle; "no 3" sets it to 3, the vehicle
            // that the camera stays with.
            if (c[4].rfind("no ", 0) == 0) r.keptTarget = std::stoi(c[4].substr(3));
            else if (c[4] != "yes" && c[4] != "before") throw std::runtime_error("levels.txt: camera '" + c[4] + "'");
            r.controls = yes(c[5]);
            r.far = yes(c[6]);
            r.tools = indices(c[7]);
            r.hideWheat = c[8] == "hide wheat";
            // The prefix is 17 characters long with its closing space, so the number starts at
            // index 17. Other texts in this cell leave extraEnvironment at -1.
            if (c[8].rfind("show environment ", 0) == 0) r.extraEnvironment = std::stoi(c[8].substr(17));
            r.limit = std::stof(c[9]);
            r.reward = std::stoi(c[10]);
            // Relies on trim having put the quotes at both ends: a cell of 4 characters, "Go" in
            // its quotes, gives the 2 characters from index 1.
            r.mission = c[11].substr(1, c[11].size() - 2);   // inside the quotes
            out.push_back(r);
        }
        return out;
    }();
    return rows;
}

// Fixture that runs the engine on the shipped assets. A test calls enter() first, since find() and
// manager() look things up in the scene that enter() loads, and then reads errors() for what the
// loading and the frames logged.
class Campaign : public ::testing::Test, protected furrow::testing::EngineFolder {
protected:
    Campaign()
        : EngineFolder("furrow-campaign", furrow::EngineOptions{.assetsDir = kAssets}) {}
    // The scene as the menus enter it for level L.
    bool enter(int level) {
        // The level number goes into both the game state and the settings before the load, so that
        // the scene's scripts find it when they start.
        GameState::get().levels = level;
        engine.settings().setInt("CurrentLevel", level);
        return engine.loadSceneFileNow(kAssets / "scenes" / "GamePlay.json", "GamePlay", 5);
    }
    // Copies the error texts captured so far. They add up over several enter() calls unless the
    // capture is cleared in between.
    std::vector<std::string> errors() const {
        std::vector<std::string> out;
        for (auto& l : furrow::log::captured())
            if (l.level == furrow::log::Level::Error) out.push_back(l.text);
        return out;
    }
    SceneObject* find(const std::string& path) { return engine.scene().find(path); }
    Level_Manager& manager() { return *find("/Managers/Level")->getComponent<Level_Manager>(); }

};

// Every element of an array of references is set.
template <class T>
void expectAllSet(const std::vector<furrow::Ref<T>>& array, std::size_t atLeast, const char* name) {
    // Checks the elements as well as the length, and goes on after a failure, so one run names
    // each unset index.
    EXPECT_GE(array.size(), atLeast) << name;
    for (std::size_t i = 0; i < array.size(); ++i) EXPECT_TRUE(array[i]) << name << "[" << i << "] is unset";
}

// A scene field read the way scene data writes it.
Json field(const furrow::Component& c, const char* name) {
    // A name the component lacks is recorded as a failure without ending the test. Enum fields
    // come back as their names, which is why the callers below compare strings such as
    // "Seeding_Machine".
    bool found = false;
    Json v = furrow::getField(c, name, &found);
    EXPECT_TRUE(found) << c.typeName() << " has no field " << name;
    return v;
}

// The machine that works a field in stage status.
std::string machineFor(const std::string& status, const std::string& crop) {
    // Each stage maps to the machine that takes the field to the next one: "Plowed" needs the
    // Seeding_Machine, which leaves "SowedSeeds". Only "Riped" depends on the crop, and there any
    // crop but "Wheat" gets the corn harvester. An unknown stage gives "", which the caller treats
    // as a failure.
    static const std::map<std::string, std::string> cycle = {
        {"Cultivated", "Plaining_Machine"}, {"Plained", "Plowing_Machine"}, {"Plowed", "Seeding_Machine"},
        {"SowedSeeds", "Watering_Machine"}, {"Waterd", "Spraying_Machine"}};
    if (status == "Riped") return crop == "Wheat" ? "Harvestor_Wheat" : "Harvestor_Corn";
    auto it = cycle.find(status);
    return it == cycle.end() ? "" : it->second;
}

// Objective chain lengths and the Activities each script reads: zones (a
// DetectTriggerTag) and vehicles whose machine is tested (a FarmingMachinery).
struct ScriptShape {
    // The least length of the script's Objectives array; longer ones pass.
    int objectives;
    std::vector<int> zones;
    std::vector<int> machines;
    // Activities entries that must only name an object found in the scene; nothing is asked of its
    // components.
    std::vector<int> others;
    // True when the script watches a wheat and a corn field, which turns on the checks of the
    // field references, stages and machines.
    bool fields;
};
// For L7_Script this asks for 4 objectives, zones at Activities 5 and 6, the player's vehicle at 3
// and any object at 7, so its Activities must hold at least 8 entries. A change to the indices a
// script reads has to be repeated here.
const std::map<std::string, ScriptShape> kScripts = {
    {"Default_Script", {1, {}, {}, {}, true}},    {"L1_Script", {2, {}, {}, {}, true}},
    {"L1_Script1", {2, {}, {}, {}, true}},        {"L2_Script", {2, {1}, {0}, {}, false}},
    {"L7_Script", {4, {5, 6}, {3}, {7}, true}},   {"L10_Script", {3, {1, 2}, {0}, {3}, false}},
    {"Tutorial_Script", {5, {4}, {}, {0}, true}}, {"Tractor_Tutorial_Script", {1, {}, {}, {}, true}},
};
// Tags whose scripted event ends the level.
const std::set<std::string> kWinTags = {"cube2", "cube3", "cube6", "salaj", "cube9_animal", "TruckSave", "parkanim1",
                                        "parkanim2", "endgame", "finalpoint", "cube4", "salajpark"};

// Appends the object and then its whole subtree, parents before children. It does not ask whether
// an object is active, so props that a level event shows later are found too.
void collect(SceneObject& o, std::vector<SceneObject*>& out) {
    out.push_back(&o);
    for (auto* c : o.children()) collect(*c, out);
}

TEST_F(Campaign, SceneArraysHoldEveryIndexTheGameUses) {
    ASSERT_TRUE(enter(0));
    for (auto& e : errors()) ADD_FAILURE() << e;
    Level_Manager& m = manager();
    expectAllSet(m.playerVehicles, 5, "playerVehicles");
    for (auto& v : m.playerVehicles) {
        EXPECT_NE(v->getComponent("VehicleController"), nullptr) << v->path();
        EXPECT_NE(v->getComponent("Body"), nullptr) << v->path();
    }
    expectAllSet(m.playerpos_Level, 24, "playerpos_Level");
    expectAllSet(m.tools_check, 18, "tools_check");
    expectAllSet(m.playerUI, 2, "playerUI");
    ASSERT_EQ(m.env_Objects.size(), 30u);
    // A set of pointers keeps one entry per object, so two levels sharing an environment would
    // bring its size below 30.
    std::set<SceneObject*> environments;
    for (std::size_t i = 0; i < m.env_Objects.size(); ++i) {
        EXPECT_TRUE(m.env_Objects[i].EnvObject) << "env_Objects[" << i << "]";
        EXPECT_GT(m.env_Objects[i].levelTime, 0.0f) << "env_Objects[" << i << "]";
        environments.insert(m.env_Objects[i].EnvObject.get());
    }
    EXPECT_EQ(environments.size(), 30u) << "each level has its own environment";
    // The loose machine of type t is element t - 2; the trolley is also second to last,
    // where the trolley script looks for the machine to fetch.
    ASSERT_GE(m.playerTools.size(), 6u);
    // Types 2 to 7 are expected at elements 0 to 5, so type 7, the trolley, is at element 5.
    for (int t = 2; t <= 7; ++t) {
        auto* part = m.playerTools[t - 2] ? m.playerTools[t - 2]->getComponent<FarmingMachineryPart>() : nullptr;
        ASSERT_NE(part, nullptr) << "playerTools[" << t - 2 << "]";
        EXPECT_EQ(static_cast<int>(part->_machineryPart), t) << "playerTools[" << t - 2 << "]";
    }
    // With 7 elements the second to last is element 5 itself; with more, the list must name the
    // trolley a second time. Tools added at the end therefore have to keep this place for it.
    EXPECT_EQ(m.playerTools[m.playerTools.size() - 2].get(), m.playerTools[5].get());
    EXPECT_TRUE(m.ObjBanner.banner && m.ObjBanner.msg && m.TutorialBanner.banner && m.TutorialBanner.msg);
    EXPECT_TRUE(m.FadeImg && m.audio && m.wheat && m.Elemental && m.LastObject && m.playerCamera);

    auto& outcome = *find("/Managers/Outcome")->getComponent<Level_Changer>();
    expectAllSet(outcome.panels, 9, "panels");
    expectAllSet(outcome.LevelFailedScenerios, 2, "LevelFailedScenerios");
    EXPECT_FALSE(outcome.loadingSlider.empty());
    EXPECT_FALSE(outcome.objectiveTexts.empty());

    auto& hud = *find("/HUD")->getComponent<vHUDController>();
    EXPECT_GE(hud.banners.size(), 2u);
    EXPECT_GE(hud.counter.size(), 1u);
    EXPECT_GE(hud.vehicleSelection.size(), 5u);
    EXPECT_GE(hud.vehicleSprites.size(), 5u);
    for (auto& slot : hud.banners) EXPECT_TRUE(slot.img && slot.msg && slot.anim);

    // The interface sounds the banners and buttons ask for by name.
    std::set<std::string> sounds;
    // Collected by name, so the order of the sounds and any further ones do not matter.
    for (auto& s : m.audio->gameSounds) sounds.insert(s.soundName);
    for (const char* name : {"Button", "Typing", "TaskComplete"}) EXPECT_TRUE(sounds.count(name)) << name;
    EXPECT_TRUE(m.audio->backgroundMusic);
}

// Each level, entered as the menus enter it, against the designers' record: who drives
// from where, what the camera follows, what is shown, the clock and the pay of a win.
class LevelTable : public Campaign, public ::testing::WithParamInterface<int> {};

// Enters one level, runs a single frame and compares the scene with the level's row, then starts
// the clock and finally completes the level to see the pay. The order matters: the set-up is read
// before OK_run and LevelCompleted change the state.
TEST_P(LevelTable, ShippedSceneSetsTheLevelUpAsRecorded) {
    ASSERT_EQ(levelTable().size(), 30u);
    const LevelRow& row = levelTable().at(static_cast<std::size_t>(GetParam()));
    // Rows are fetched by position, so the record must list the levels in order from 0. The tests
    // further down that use levelTable().at(level) rely on the same order.
    ASSERT_EQ(row.level, GetParam());
    ASSERT_TRUE(enter(row.level));
    engine.runFrames(1);
    for (auto& e : errors())   // but L1_Script1's progress line, a bare number
        if (e.find_first_not_of("0123456789.") != std::string::npos) ADD_FAILURE() << e;
    Level_Manager& m = manager();
    auto vehicle = [&](int i) { return m.playerVehicles.at(static_cast<std::size_t>(i)).get(); };

    SceneObject* player = vehicle(row.player);
    EXPECT_EQ(m.player.get(), player) << "driving " << (m.player ? m.player->path() : "nothing");
    const SceneObject* spawn = m.playerpos_Level.at(static_cast<std::size_t>(row.spawn)).get();
    EXPECT_LT(glm::distance(player->position(), spawn->position()), 1e-3f) << "not at " << spawn->path();
    // A quaternion and its negative are the same rotation, so the dot product may be 1 or -1 for
    // equal facings; the absolute value accepts both.
    EXPECT_NEAR(std::abs(glm::dot(player->rotation(), spawn->rotation())), 1.0f, 1e-4f) << "not facing as " << spawn->path();
    // The scene keeps every vehicle hidden until a level shows its player's.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(vehicle(i)->activeSelf(), i == row.player) << vehicle(i)->path();
        // Up to level 13 every vehicle takes input, later only vehicle 0, and the player's when it drives.
        EXPECT_EQ(vehicle(i)->getComponent<furrow::VehicleController>()->acceptsInput,
                  row.level <= 13 || i == 0 || (row.controls && i == row.player)) << vehicle(i)->path();
    }
    // Only a row with controls asks for a body that is free to move; for the others its state is
    // left open.
    if (row.controls) {
        EXPECT_FALSE(player->getComponent<furrow::Body>()->isKinematic);
    }

    auto& follow = *m.playerCamera->getComponentInParent<furrow::FollowCamera>();
    // With keptTarget at 3, say, the camera must still follow vehicle 3 although another vehicle
    // is the player's.
    SceneObject* target = row.keptTarget >= 0 ? vehicle(row.keptTarget) : player;
    EXPECT_EQ(follow.target.get(), target) << "following " << (follow.target ? follow.target->path() : "nothing");
    // The far view counts only when both values match exactly, and a level not marked far must
    // differ in at least one. The comparison has no tolerance, so these literals must change
    // together with the values the game sets.
    EXPECT_EQ(follow.distance == 14.3f && follow.height == 8.1f, row.far)
        << "distance " << follow.distance << ", height " << follow.height;

    for (std::size_t i = 0; i < m.tools_check.size(); ++i) {
        SceneObject* prop = m.tools_check[i].get();
        // The index must stand in the row exactly once; written twice, it would count as not
        // listed.
        const bool listed = std::count(row.tools.begin(), row.tools.end(), static_cast<int>(i)) == 1;
        // Props inside a level's environment belong to that level's own events.
        bool inEnvironment = false;
        // Looks through all the environments, not just this level's.
        for (auto& env : m.env_Objects) inEnvironment = inEnvironment || prop->isDescendantOf(env.EnvObject.get());
        // A listed prop must be shown wherever it sits. An unlisted one must be hidden only if it
        // is outside the environments, as inside them either state is accepted.
        if (listed || !inEnvironment) {
            EXPECT_EQ(prop->activeSelf(), listed) << "tools_check[" << i << "] " << prop->path();
        }
    }
    EXPECT_EQ(m.wheat->activeSelf(), !row.hideWheat);
    for (std::size_t i = 0; i < m.env_Objects.size(); ++i) {
        const int env = static_cast<int>(i);
        // Normally one environment is shown. A row with an extra one allows exactly two, and the
        // -1 of the other rows equals no index.
        EXPECT_EQ(m.env_Objects[i].EnvObject->activeSelf(), env == row.level || env == row.extraEnvironment)
            << "env_Objects[" << i << "]";
    }

    auto& outcome = *find("/Managers/Outcome")->getComponent<Level_Changer>();
    EXPECT_EQ(outcome.objectiveText->text, row.mission);
    EXPECT_FLOAT_EQ(outcome.levelTime, row.limit);
    // OK_run on this panel starts the countdown. One frame later the time must be under the limit,
    // but by less than 0.1.
    outcome.OK_run(outcome.panels.at(8).get());
    engine.runFrames(1);
    EXPECT_LT(GameState::get().time, row.limit);
    EXPECT_GT(GameState::get().time, row.limit - 0.1f);
    char clock[16];
    // A limit of 120 stands just below 120 after the first frame, so the clock reads 119 whole
    // seconds: "01:59". This holds for limits given in whole seconds.
    const int shown = static_cast<int>(row.limit) - 1;   // the first frame has begun the last second
    std::snprintf(clock, sizeof clock, "%02d:%02d", shown / 60, shown % 60);
    EXPECT_EQ(outcome.timeText->text, clock);

    // Only the difference is checked, so money already in the settings does not disturb the
    // result.
    const int before = engine.settings().getInt("money", 0);
    outcome.LevelCompleted(0, true, -1);
    EXPECT_EQ(engine.settings().getInt("money", 0), before + row.reward);
}

// The end of the range is excluded, so this runs levels 0 to 29, each as a test of its own with a
// name such as "Level12".
INSTANTIATE_TEST_SUITE_P(AllLevels, LevelTable, ::testing::Range(0, 30),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

// Each level, entered as the menus enter it: its script's arrays are long enough, its
// zones take the vehicle the level gives the player, and its fields are tiles in a
// stage that a machine within reach works.
TEST_F(Campaign, EveryLevelCanBeFinishedWithItsVehicle) {
    // All levels run in one test, one after another. A failed ASSERT therefore also ends the check
    // of the levels after it, while a failed EXPECT lets them go on.
    for (int level = 0; level < 30; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        // Without this the errors of earlier levels would be reported again under this level's
        // number.
        furrow::log::clearCapture();
        ASSERT_TRUE(enter(level));
        engine.runFrames(1);
        // L1_Script1 writes the field progress, a bare number, to the error log each frame.
        for (auto& e : errors())
            if (e.find_first_not_of("0123456789.") != std::string::npos) ADD_FAILURE() << e;
        Level_Manager& m = manager();
        SceneObject* player = m.playerVehicles[levelTable().at(level).player].get();
        ASSERT_EQ(m.player.get(), player);
        // Only the player's vehicle stands in the level, so only it answers the controls.
        for (auto& v : m.playerVehicles) EXPECT_EQ(v->activeSelf(), v.get() == player) << v->path();

        std::vector<SceneObject*> objects;
        // Takes the environments that are shown, which includes an extra one if the level has it.
        for (auto& env : m.env_Objects)
            if (env.EnvObject->activeInScene()) collect(*env.EnvObject, objects);
        // The machines a tractor could fetch here: the loose ones all levels share, and those
        // standing in the shown environments. They are kept by name to be compared with
        // machineFor's answer.
        std::set<std::string> partsInReach;
        for (auto& t : m.playerTools) partsInReach.insert(field(*t->getComponent<FarmingMachineryPart>(), "_machineryPart").get<std::string>());
        bool ends = false;
        for (auto* o : objects) {
            if (auto* part = o->getComponent<FarmingMachineryPart>())
                partsInReach.insert(field(*part, "_machineryPart").get<std::string>());
            // A level without an objective script can still be finished through an object with one
            // of these tags.
            if (kWinTags.count(o->tag())) ends = true;
        }
        auto* playerMachinery = player->getComponent<FarmingMachinery>();
        // A vehicle without machinery gets "Tractor", a name machineFor never returns, so it can
        // only pass the machine check below through a part in reach.
        const std::string playerMachine = playerMachinery ? field(*playerMachinery, "_machineType").get<std::string>() : "Tractor";
        for (auto* o : objects) {
            // Each known script on the object is checked against its own shape, and finding one
            // already counts as an end for the level.
            for (auto& [type, shape] : kScripts) {
                furrow::Component* c = o->getComponent(type);
                if (!c) continue;
                ends = true;
                SCOPED_TRACE(o->path() + " " + type);
                EXPECT_GE(field(*c, "Objectives").size(), static_cast<std::size_t>(shape.objectives));
                // The scripts whose index lists in kScripts are empty get an empty array instead
                // of a read, because field() would record a failure if they had no such field. The
                // prefix test covers both L1_Script and L1_Script1.
                const Json activities = type == "Default_Script" || type.rfind("L1_Script", 0) == 0 || type == "Tractor_Tutorial_Script"
                                            ? Json::array() : field(*c, "Activities");
                // Turns a reference into its object. An index past the end or an unset entry gives
                // null. A reference to a component is written as the object's path, a # and more;
                // the part from the # on is cut off, and a path without one stays whole.
                auto activity = [&](int i) -> SceneObject* {
                    if (i >= static_cast<int>(activities.size()) || !activities[i].is_string()) return nullptr;
                    std::string path = activities[i].get<std::string>();
                    return find(path.substr(0, path.find('#')));
                };
                for (int i : shape.zones) {
                    SceneObject* z = activity(i);
                    ASSERT_NE(z, nullptr) << "Activities[" << i << "]";
                    furrow::Component* zone = z->getComponent("DetectTriggerTag");
                    ASSERT_NE(zone, nullptr) << z->path();
                    Json tags = field(*zone, "tagtoDetect");
                    // A zone reacts to listed tags only, so without the player's tag in the list
                    // the objective could not be reached with this vehicle.
                    EXPECT_TRUE(std::find(tags.begin(), tags.end(), Json(player->tag())) != tags.end()) << z->path() << " ignores " << player->tag();
                }
                for (int i : shape.machines) {
                    SceneObject* v = activity(i);
                    ASSERT_NE(v, nullptr) << "Activities[" << i << "]";
                    EXPECT_EQ(v, player) << "the machine test watches another vehicle";
                    EXPECT_NE(v->getComponent<FarmingMachinery>(), nullptr);
                }
                for (int i : shape.others) EXPECT_NE(activity(i), nullptr) << "Activities[" << i << "]";
                if (!shape.fields) continue;
                const Json texts = field(*c, "Objectives_Text");
                // One text per crop the field objective watches, at the least two for the
                // scripts whose chain speaks of the machine first.
                const bool perCrop = type == "Default_Script" || type == "Tractor_Tutorial_Script";
                // Default_Script passes with 1 text, L1_Script needs 2 and L7_Script, with its 4
                // objectives, needs 4.
                EXPECT_GE(texts.size(), perCrop ? 1u : static_cast<std::size_t>(shape.objectives > 2 ? shape.objectives : 2));
                for (const char* crop : {"Wheat", "Corn"}) {
                    const std::string lower = crop == std::string("Wheat") ? "wheat" : "corn";
                    // The field names are put together from the crop: "_wheatField", "checkWheat"
                    // and "_wheatCropStatus". The reference and its tiles are checked for both
                    // crops, even where the script does not watch one of them.
                    Json ref = field(*c, ("_" + lower + "Field").c_str());
                    ASSERT_TRUE(ref.is_string()) << "_" << lower << "Field unset";
                    std::string path = ref.get<std::string>();
                    SceneObject* f = find(path.substr(0, path.find('#')));
                    ASSERT_NE(f, nullptr) << path;
                    auto* fm = f->getComponent<Field_Manager>();
                    ASSERT_NE(fm, nullptr) << f->path();
                    EXPECT_GT(f->children().size(), 0u) << f->path();
                    for (auto* tile : f->children()) EXPECT_NE(tile->getComponent("Crop_Entity"), nullptr) << tile->path();
                    // The stage and the machine matter only for a crop that the objective watches.
                    if (!field(*c, ("check" + std::string(crop)).c_str()).get<bool>()) continue;
                    const std::string status = field(*c, ("_" + lower + "CropStatus").c_str()).get<std::string>();
                    // The harvester is chosen by the field's own farmType, not by which of the two
                    // references leads to it.
                    const std::string machine = machineFor(status, field(*fm, "farmType").get<std::string>());
                    ASSERT_FALSE(machine.empty()) << f->path() << " starts in a stage no machine works";
                    // A field at "Plowed" needs the Seeding_Machine: either the player's vehicle
                    // is that machine, or it is a tractor and such a part is in reach. Other
                    // vehicles cannot use the loose parts.
                    EXPECT_TRUE(machine == playerMachine || (player->tag() == "Tractor" && partsInReach.count(machine)))
                        << f->path() << " needs " << machine;
                    // These scripts name the machine the player is sent for, so the name must
                    // agree with the stage the field starts in.
                    if (type.rfind("L1_Script", 0) == 0 || type == "Tractor_Tutorial_Script")
                        EXPECT_EQ(field(*c, "_machineType").get<std::string>(), machine) << "the machine to fetch does not work the field";
                }
            }
        }
        EXPECT_TRUE(ends) << "nothing in the level ends it";
    }
}

// Level 12's tutorial on the shipped data: every hint step is reached with the vehicle
// the level hands out (the header hitched, switched on by the machine switch, the
// field zone entered).
TEST_F(Campaign, LevelTwelvesTutorialRunsToItsEnd) {
    ASSERT_TRUE(enter(12));
    engine.runFrames(1);
    // The start panel is confirmed first, as a player would do it, and a second of play passes
    // before the tutorial is driven on.
    find("/Managers/Outcome")->getComponent<Level_Changer>()->OK_run(find("/HUD/Panels/Start"));
    engine.runSeconds(1.0);
    auto* tutorial = find("/Levels/Level12/Objective")->getComponent<Tutorial_Script>();
    SceneObject* driven = manager().drivenVehicle();
    ASSERT_TRUE(tutorial && driven);
    auto* machinery = driven->getComponent<FarmingMachinery>();
    ASSERT_TRUE(machinery);
    // The machine is chosen first and switched on afterwards, with frames between the steps so
    // that the scripts can take in each one. Only then is isReady expected.
    machinery->SwitchMachines(MachineType::Harvestor_Wheat);
    engine.runFrames(2);
    manager().ActivateMachine();
    engine.runFrames(2);
    EXPECT_TRUE(machinery->isReady);
    SceneObject* zone = find("/Levels/Level12/FieldZone");
    ASSERT_TRUE(zone && zone->activeInScene());
    // The vehicle is put into the zone directly instead of being driven there; the frames after it
    // let the zone notice it and the tutorial respond.
    driven->setPosition(zone->position());
    engine.runFrames(3);
    // The steps are read together at the end, so the test shows that each was reached, but not in
    // which order.
    for (int step = 0; step < Tutorial_Script::HintSteps; ++step) EXPECT_TRUE(tutorial->Objectives[step]) << "step " << step;
}

// Every field level, its field objective running: the HUD's field bar is up and reads
// the field's progress with the share that wins, at 0, 50 and 71 percent.
struct FieldLevel {
    int level;
    // The winning share in percent, taken from the level's script class so that it follows a
    // change there.
    float winAt;
    bool machineFirst;   // the machine must be carried before the field objective runs
};

class FieldBar : public Campaign, public ::testing::WithParamInterface<FieldLevel> {};

// Starts the level, gets its field objective running, then sets the progress of the fields by hand
// and reads the HUD's bar after one frame for each value.
TEST_P(FieldBar, ShowsTheFieldsProgressAndTheWinningShare) {
    const FieldLevel& c = GetParam();
    ASSERT_TRUE(enter(c.level));
    engine.runFrames(1);
    find("/Managers/Outcome")->getComponent<Level_Changer>()->OK_run(find("/HUD/Panels/Start"));
    engine.runSeconds(1.0);   // the script's InitializeFields
    // Level numbers below 10 get a leading zero in the path: level 7 is under
    // "/Levels/Level07/Objective". The script is looked up by its base class because its type
    // differs from level to level.
    auto* script = find("/Levels/Level" + std::string(c.level < 10 ? "0" : "") + std::to_string(c.level) + "/Objective")
                       ->getComponent<ObjectiveScript>();
    ASSERT_TRUE(script);
    // Marks the first objective as done in place of fetching the machine, which the field
    // objective waits for.
    if (c.machineFirst) script->Objectives[0] = true;
    std::vector<Field_Manager*> fields;
    // Keeps the active fields whose path starts with "/Levels/"; fields elsewhere in the scene are
    // left alone.
    for (auto* f : engine.scene().findObjectsOfType<Field_Manager>())
        if (f->object().activeInScene() && f->object().path().rfind("/Levels/", 0) == 0) fields.push_back(f);
    ASSERT_FALSE(fields.empty());
    SceneObject* bar = find("/HUD/Game/FieldProgress");
    for (float percent : {0.0f, 50.0f, 71.0f}) {
        SCOPED_TRACE(percent);
        // All fields get the same value, so the expected reading does not depend on which of them
        // the script watches.
        for (auto* f : fields) f->CurrentProgress = percent;
        engine.runFrames(1);
        EXPECT_TRUE(bar->activeInScene());
        EXPECT_EQ(find("/HUD/Game/FieldProgress/Text")->getComponent<furrow::ui::Text>()->text,
                  FieldProgressBar::labelFor(percent, c.winAt));
        EXPECT_FLOAT_EQ(bar->getComponent<furrow::ui::Slider>()->value(), percent);
    }
    // The loop compares the HUD with labelFor itself; this line pins the wording. A winAt of 70
    // would give "FIELD 71%  (70% WINS)", with two spaces before the bracket.
    EXPECT_EQ(FieldProgressBar::labelFor(71.0f, c.winAt),
              "FIELD 71%  (" + std::to_string(static_cast<int>(c.winAt)) + "% WINS)");
}

// A new field level needs a row here with the threshold of the script it uses. machineFirst is
// true for the L1_Script and L1_Script1 rows, and false for the others.
INSTANTIATE_TEST_SUITE_P(
    FieldLevels, FieldBar,
    ::testing::Values(FieldLevel{7, Default_Script::FieldThreshold, false}, FieldLevel{8, L1_Script::FieldThreshold, true},
                      FieldLevel{9, L1_Script::FieldThreshold, true}, FieldLevel{10, L1_Script::FieldThreshold, true},
                      FieldLevel{11, L1_Script1::FieldThreshold, true}, FieldLevel{12, Tutorial_Script::FieldThreshold, false},
                      FieldLevel{14, Default_Script::FieldThreshold, false}, FieldLevel{15, Default_Script::FieldThreshold, false},
                      FieldLevel{17, Default_Script::FieldThreshold, false}, FieldLevel{18, L7_Script::FieldThreshold, false},
                      FieldLevel{19, Default_Script::FieldThreshold, false},
                      FieldLevel{23, L1_Script::FieldThreshold, true}, FieldLevel{24, L1_Script1::FieldThreshold, true},

                      FieldLevel{28, L1_Script::FieldThreshold, true}, FieldLevel{29, L7_Script::FieldThreshold, false}),
    [](const auto& info) { return "Level" + std::to_string(info.param.level); });

}  // namespace
}  // namespace game::test
