#pragma once
// An engine on a fresh data folder per test, with the log captured and muted.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "EngineFolder.h"
#include "platform/log/Log.h"
#include "platform/runtime/Engine.h"

namespace game::test {

class UtilTest : public ::testing::Test, protected furrow::testing::EngineFolder {
protected:
    UtilTest() : EngineFolder("furrow-game-util", furrow::EngineOptions{.assetsDir = FURROW_SOURCE_DIR "/assets"}) {}

    furrow::Scene& scene() { return engine.scene(); }
    furrow::SceneObject* make(const char* name, furrow::SceneObject* parent = nullptr) {
        return scene().createObject(name, parent);
    }

};

}  // namespace game::test
