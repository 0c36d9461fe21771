/*
 * Gives the util tests their shared base: test classes derive from UtilTest, build objects in its
 * scene through make, step its engine, and compare vectors with expectVec.
 */
#pragma once
// An engine on a fresh data folder per test, with the log captured and muted.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <glm/glm.hpp>

#include "EngineFolder.h"
#include "platform/log/Log.h"
#include "platform/runtime/Engine.h"

namespace game::test {

// Compares component by component, so a failure names the axis that is off; the tolerance is
// absolute.
inline void expectVec(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class UtilTest : public ::testing::Test, protected furrow::testing::EngineFolder {
protected:
    UtilTest() : EngineFolder("furrow-game-util", furrow::EngineOptions{.assetsDir = FURROW_SOURCE_DIR "/assets"}) {}

    furrow::Scene& scene() { return engine.scene(); }
    furrow::SceneObject* make(const char* name, furrow::SceneObject* parent = nullptr) {
        return scene().createObject(name, parent);
    }

};

}  // namespace game::test
