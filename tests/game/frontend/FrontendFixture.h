#pragma once
// An engine on a throwaway assets folder (the shipped links, stub scenes for every name
// the menus load) and data folder, the log captured and muted, and the state that
// outlives a scene (Level_Manager's statics, the showroom's choice, the listener
// volume, the forced network answer) put back afterwards.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "game/core/Level_Manager.h"
#include "game/frontend/My_Selection.h"
#include "EngineFolder.h"
#include "platform/audio/AudioSystem.h"
#include "platform/log/Log.h"
#include "platform/net/Reachability.h"
#include "platform/runtime/Engine.h"
#include "platform/store/SettingsStore.h"

namespace game::test {

namespace fs = std::filesystem;

using furrow::testing::freshFolder;

inline fs::path prepareAssets(const fs::path& root) {
    fs::create_directories(root / "config");
    fs::create_directories(root / "scenes");
    fs::copy_file(FURROW_SOURCE_DIR "/assets/config/links.json", root / "config" / "links.json");
    for (const char* name : {"MainMenu", "Selection_Scene", "Mood_Selection", "Story_Selection", "GamePlay"})
        std::ofstream(root / "scenes" / (std::string(name) + ".json")) << R"({"objects": [{"name": "Stub"}]})";
    return root;
}

class FrontendTest : public ::testing::Test {
protected:
    FrontendTest()
        : dir_(freshFolder("furrow-game-frontend")),
          assets_(prepareAssets(dir_ / "assets")),
          engine(furrow::EngineOptions{.assetsDir = assets_, .dataDir = dir_ / "data"}) {
        furrow::log::setEchoToStderr(false);
        furrow::log::clearCapture();
        engine.setBuildList({"Startup", "MainMenu", "Selection_Scene", "Mood_Selection", "Story_Selection", "GamePlay"});
        furrow::AudioSystem::get().setListenerVolume(1.0f);
        furrow::reachability().force(true);
    }
    ~FrontendTest() override {
        furrow::AudioSystem::get().setListenerVolume(1.0f);
        furrow::reachability().force(std::nullopt);
    }

    furrow::SettingsStore& store() { return engine.settings(); }

    // A new object, active unless told otherwise.
    furrow::SceneObject* make(const std::string& name, furrow::SceneObject* parent = nullptr, bool active = true) {
        auto* o = engine.scene().createObject(name, parent);
        o->setActive(active);
        return o;
    }
    template <class T>
    T* with(const std::string& name, furrow::SceneObject* parent = nullptr, bool active = true) {
        return make(name, parent, active)->addComponent<T>();
    }

    static bool logged(const std::string& fragment) {
        for (const auto& line : furrow::log::captured())
            if (line.text.find(fragment) != std::string::npos) return true;
        return false;
    }

    fs::path dir_;
    fs::path assets_;
    furrow::Engine engine;
};

}  // namespace game::test
