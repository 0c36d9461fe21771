#pragma once
// An engine on a fresh data folder per test, with the log captured and muted.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/log/Log.h"
#include "platform/runtime/Engine.h"

namespace game::test {

class UtilTest : public ::testing::Test {
protected:
    UtilTest() : dir_(makeDir()), engine(furrow::EngineOptions{.assetsDir = FURROW_SOURCE_DIR "/assets", .dataDir = dir_ / "data"}) {
        furrow::log::setEchoToStderr(false);
        furrow::log::clearCapture();
    }
    ~UtilTest() override {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    furrow::Scene& scene() { return engine.scene(); }
    furrow::SceneObject* make(const char* name, furrow::SceneObject* parent = nullptr) {
        return scene().createObject(name, parent);
    }

    static std::filesystem::path makeDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "furrow-game-util-XXXXXX").string();
        if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
        return tmpl;
    }

    std::filesystem::path dir_;
    furrow::Engine engine;
};

}  // namespace game::test
