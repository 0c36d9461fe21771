// Which levels play each scripted behaviour the game has: read from the shipped level
// files (components by class, event places by tag, fields a script only uses when set),
// printed as a table, and a failure for any behaviour that no level uses. The pieces
// that serve every level (the direction pod, the button hints, the sound-ring listener
// on the vehicles) are looked for in the gameplay scene itself.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ShippedAssets.h"

namespace game::test {
namespace {

using Json = nlohmann::json;

// What a level's data must hold for a behaviour to be played in it.
struct Use {
    const char* behaviour;
    std::function<bool(const Json& object)> in;   // asked of every object of the level
};

bool hasComponent(const Json& o, const std::string& type) {
    if (!o.contains("components")) return false;
    for (const auto& c : o["components"])
        if (c.value("type", "") == type) return true;
    return false;
}

bool componentWithField(const Json& o, const std::string& type, const std::string& field) {
    if (!o.contains("components")) return false;
    for (const auto& c : o["components"])
        if (c.value("type", "") == type && c.contains("fields") && c["fields"].contains(field)) return true;
    return false;
}

Use component(const char* type) {
    return {type, [t = std::string(type)](const Json& o) { return hasComponent(o, t); }};
}
Use tag(const char* name) {
    return {name, [t = std::string(name)](const Json& o) { return o.value("tag", "") == t; }};
}

void walk(const Json& o, const std::function<void(const Json&)>& visit) {
    visit(o);
    if (o.contains("children"))
        for (const auto& c : o["children"]) walk(c, visit);
}

Json readJson(const std::filesystem::path& p) {
    std::ifstream in(p);
    return Json::parse(in);
}

TEST(BehaviourUse, EveryScriptedBehaviourIsPlayedInSomeLevel) {
    const std::vector<Use> uses = {
        component("Tractor_Tutorial_Script"), component("Tutorial_Script"), component("Accident_CutScene"),
        component("CutsceneActivity"), component("DetectTrigger"), component("DetectTriggerTag"),
        component("My_CheckPoints"), component("L1_Script"), component("L1_Script1"), component("L2_Script"),
        component("L7_Script"), component("L10_Script"), component("Default_Script"), component("TrafficCar"),
        {"L2_Script NextCheck", [](const Json& o) { return componentWithField(o, "L2_Script", "NextCheck"); }},
        tag("newcheck"), tag("cube2"), tag("cube3"), tag("cube4"), tag("cube5"), tag("cube7"),
        tag("cube8_animal"), tag("cube9_animal"), tag("salaj"), tag("salajpark"), tag("AccidentBus"),
        tag("TruckSave"), tag("parkanim1"), tag("parkanim2"), tag("endgame"), tag("finalpoint")};

    std::map<std::string, std::vector<int>> levels;
    for (int i = 0; i < 30; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "Level%02d.json", i);
        const Json level = readJson(kAssets / "levels" / name);
        const std::string about = level.value("about", "");
        EXPECT_TRUE(about.find("New:") != std::string::npos || about.find("finale") != std::string::npos)
            << name << ": its about text does not say what is new in it";
        std::set<std::string> found;
        walk(level, [&](const Json& o) {
            for (const auto& u : uses)
                if (u.in(o)) found.insert(u.behaviour);
        });
        for (const auto& b : found) levels[b].push_back(i);
    }
    std::string table = "behaviour: levels\n";
    for (const auto& u : uses) {
        table += std::string(u.behaviour) + ":";
        for (int l : levels[u.behaviour]) table += " " + std::to_string(l);
        table += "\n";
        EXPECT_FALSE(levels[u.behaviour].empty()) << u.behaviour << " is played in no level";
    }
    std::printf("%s", table.c_str());
}

TEST(BehaviourUse, GamePlaySceneCarriesThePodTheHintsAndTheRingListener) {
    const Json scene = readJson(kAssets / "scenes" / "GamePlay.json");
    std::map<std::string, int> count;
    for (const auto& root : scene["objects"])
        walk(root, [&](const Json& o) {
            for (const char* type : {"TargetPod", "PodDial", "DetectionMine", "ButtonHints", "New_CheckPoint"})
                if (hasComponent(o, type)) ++count[type];
        });
    EXPECT_EQ(count["TargetPod"], 1);
    EXPECT_EQ(count["PodDial"], 1);
    EXPECT_EQ(count["DetectionMine"], 1);
    EXPECT_EQ(count["ButtonHints"], 1);
    EXPECT_EQ(count["New_CheckPoint"], 5) << "one on each player vehicle";
}

}  // namespace
}  // namespace game::test
