#pragma once
// An engine on a fresh data folder per test, the log captured and muted; the game
// state is the new engine's own, so each test starts from its initial values.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "EngineFolder.h"
#include "game/core/Level_Manager.h"
#include "platform/log/Log.h"
#include "platform/runtime/Engine.h"
#include "platform/store/SettingsStore.h"

namespace game::test {

using furrow::testing::freshFolder;
// The name tests written before the shared maker use.
inline std::filesystem::path makeTempDir(const char* stem) { return freshFolder(stem); }

class CoreTest : public ::testing::Test, protected furrow::testing::EngineFolder {
protected:
    // frameTime: the real length of a headless frame, as --frame-time sets it.
    explicit CoreTest(double frameTime = 1.0 / 60.0)
        : EngineFolder("furrow-game-core",
                       furrow::EngineOptions{.assetsDir = FURROW_SOURCE_DIR "/assets", .headlessFrameTime = frameTime}) {}

    // Writes a scene file and makes it the running scene.
    bool loadScene(const std::string& json, const std::string& name = "GamePlay") {
        auto file = dir_ / (name + ".json");
        std::ofstream(file) << json;
        return engine.loadSceneFileNow(file, name, 5);
    }

    // True when one captured line of that level holds every fragment.
    static bool lineNames(furrow::log::Level level, std::initializer_list<std::string> fragments) {
        for (const auto& line : furrow::log::captured()) {
            if (line.level != level) continue;
            bool all = true;
            for (const auto& f : fragments) all = all && line.text.find(f) != std::string::npos;
            if (all) return true;
        }
        return false;
    }

};

}  // namespace game::test
