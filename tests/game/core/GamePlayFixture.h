#pragma once
// The test gameplay scene (data/GamePlay.json) in an assets folder of its own, next to
// a stand-in main menu and the links configuration, so that restart, next level and
// main menu really load scenes. Each test gets a fresh engine, data folder and log.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "CoreFixture.h"
#include "game/audio/AudioManager.h"
#include "game/core/GameState.h"
#include "game/core/Level_Changer.h"
#include "game/core/Level_Manager.h"
#include "platform/audio/Synth.h"
#include "platform/log/Log.h"
#include "platform/runtime/Engine.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace game::test {

inline const std::filesystem::path kGamePlayData = FURROW_SOURCE_DIR "/tests/game/core/data/GamePlay.json";

// A generated clip in the form the audio manager's fields hold.
inline std::shared_ptr<furrow::AudioClip> toneClip(float seconds) {
    furrow::synth::Tone tone;
    tone.seconds = seconds;
    return std::const_pointer_cast<furrow::AudioClip>(furrow::synth::render(tone, "tone"));
}

inline std::filesystem::path makeGamePlayAssets(const std::filesystem::path& root) {
    const auto assets = root / "assets";
    std::filesystem::create_directories(assets / "scenes");
    std::filesystem::create_directories(assets / "config");
    std::filesystem::copy_file(kGamePlayData, assets / "scenes" / "GamePlay.json");
    std::filesystem::copy_file(FURROW_SOURCE_DIR "/assets/config/links.json", assets / "config" / "links.json");
    std::ofstream(assets / "scenes" / "MainMenu.json") << R"({"objects": [{"name": "Menu"}]})";
    return assets;
}

class GamePlayTest : public ::testing::Test {
protected:
    GamePlayTest()
        : dir_(freshFolder("furrow-gameplay")),
          assets_(makeGamePlayAssets(dir_)),
          engine(furrow::EngineOptions{.assetsDir = assets_, .dataDir = dir_ / "data"}) {
        furrow::log::setEchoToStderr(false);
        furrow::log::clearCapture();
    }

    // The scene as the menus would enter it: levels and "CurrentLevel" both set.
    // edit may change the scene data before it loads.
    bool enter(int levels, int currentLevel, const std::function<void(nlohmann::json&)>& edit = {}) {
        GameState::get().levels = levels;
        engine.settings().setInt("CurrentLevel", currentLevel);
        auto file = kGamePlayData;
        if (edit) {
            std::ifstream in(kGamePlayData);
            auto doc = nlohmann::json::parse(in);
            edit(doc);
            file = dir_ / "Edited.json";
            std::ofstream(file) << doc.dump(1);
        }
        return engine.loadSceneFileNow(file, "GamePlay", 5);
    }
    // Fields of the manager's or the outcome's component in scene data.
    static nlohmann::json& managerFields(nlohmann::json& doc) { return doc["objects"][0]["children"][0]["components"][0]["fields"]; }
    static nlohmann::json& outcomeFields(nlohmann::json& doc) { return doc["objects"][0]["children"][1]["components"][0]["fields"]; }

    furrow::SceneObject* obj(const std::string& path) {
        auto* o = engine.scene().find(path);
        EXPECT_NE(o, nullptr) << path;
        return o;
    }
    bool shown(const std::string& path) {
        auto* o = obj(path);
        return o && o->activeSelf();
    }
    std::string text(const std::string& path) {
        auto* o = obj(path);
        auto* t = o ? o->getComponent<furrow::ui::Text>() : nullptr;
        return t ? t->text : "<no text>";
    }
    bool click(const std::string& path) {
        auto* o = obj(path);
        auto* b = o ? o->getComponent<furrow::ui::Button>() : nullptr;
        return b && b->click();
    }
    static bool lineNames(furrow::log::Level level, std::initializer_list<std::string> fragments) {
        for (const auto& line : furrow::log::captured()) {
            if (line.level != level) continue;
            bool all = true;
            for (const auto& f : fragments) all = all && line.text.find(f) != std::string::npos;
            if (all) return true;
        }
        return false;
    }
    float timeScale() { return engine.clock().timeScale; }
    int money() { return engine.settings().getInt("money"); }
    Level_Manager& manager() { return *Level_Manager::instance(); }
    Level_Changer& outcome() { return *Level_Changer::instance(); }
    AudioManager& audio() { return *manager().audio.get(); }
    // Start panel dismissed: play runs from here.
    void pressOk() { ASSERT_TRUE(click("/HUD/Panels/Start/OK")); }

    std::filesystem::path dir_;
    std::filesystem::path assets_;
    furrow::Engine engine;
};

}  // namespace game::test
