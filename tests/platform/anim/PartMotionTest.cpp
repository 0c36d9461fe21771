/*
 * Runs single parts through a real engine and compares their pose with the rest pose they started
 * from. The fixture builds each part with a known position and rotation, a test then sets the
 * motion's fields and advances the engine, and the object's local transform is read back. Angles
 * are compared through one helper, so rotations need not match bit for bit.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/anim/PartMotion.h"
#include "platform/runtime/Engine.h"
#include "platform/scene/SceneObject.h"

using namespace furrow;

namespace {

struct PartFixture : ::testing::Test {
    Engine engine{EngineOptions{.assetsDir = FURROW_SOURCE_DIR "/tests/platform/anim/data",
                                .dataDir = ::testing::TempDir() + "furrow-part-motion"}};
    const glm::vec3 restPosition{1, 2, 3};
    // A rest rotation other than identity exposes a motion that replaces the rest pose or
    // multiplies in the wrong order.
    const glm::quat restRotation = glm::quat(glm::radians(glm::vec3(0, 90, 0)));

    PartMotion* part(glm::vec3 axis) {
        SceneObject* o = engine.scene().createObject("Part");
        o->setLocalPosition(restPosition);
        o->setLocalRotation(restRotation);
        auto* m = o->addComponent<PartMotion>();
        m->axis = axis;
        return m;
    }
    // Degrees between two rotations.
    static float apart(const glm::quat& a, const glm::quat& b) {
        // q and -q are the same rotation, hence the abs; the min keeps rounding above 1 from
        // making acos return NaN.
        return glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(glm::dot(a, b)))));
    }
};

TEST_F(PartFixture, ASpinTurnsAboutItsOwnAxisFromTheRestPoseAndHoldsWhilePaused) {
    PartMotion* reel = part({2, 0, 0});   // any length: only the direction counts
    reel->spinDegreesPerSecond = 90.0f;
    engine.runSeconds(1.0);
    // Whole frames need not add up to exactly one second, so the expected angle comes from the
    // part's own elapsed time.
    const float turned = float(std::fmod(90.0 * reel->elapsed(), 360.0));
    const glm::quat want = restRotation * glm::angleAxis(glm::radians(turned), glm::vec3(1, 0, 0));
    EXPECT_LT(apart(reel->object().localRotation(), want), 0.05f);
    EXPECT_NEAR(turned, 90.0f, 5.0f);
    EXPECT_EQ(reel->object().localPosition(), restPosition) << "a spin does not move the part";

    engine.clock().timeScale = 0.0f;
    const glm::quat held = reel->object().localRotation();
    engine.runSeconds(0.5);
    EXPECT_EQ(reel->object().localRotation(), held) << "a paused game holds the part";
}

TEST_F(PartFixture, ASwingAndABobStayWithinTheirReachAndUseAllOfIt) {
    PartMotion* share = part({0, 1, 0});
    share->swingDegrees = 20.0f;
    share->bobMetres = 0.1f;
    share->frequency = 2.0f;
    float widest = 0.0f, highest = 0.0f, lowest = 0.0f;
    for (int frame = 0; frame < 120; ++frame) {
        engine.runFrames(1);
        widest = std::max(widest, apart(share->object().localRotation(), restRotation));
        const float dy = share->object().localPosition().y - restPosition.y;
        highest = std::max(highest, dy);
        lowest = std::min(lowest, dy);
    }
    // Upper bounds catch overshoot, lower bounds a motion that never reaches its full extent.
    EXPECT_LE(widest, 20.01f);
    EXPECT_GT(widest, 19.0f);
    EXPECT_LE(highest, 0.1001f);
    EXPECT_LT(lowest, -0.095f);
}

// A zero axis has no direction to normalise, and it must stop the bob as well as the spin.
TEST_F(PartFixture, AZeroAxisLeavesThePartAlone) {
    PartMotion* still = part({0, 0, 0});
    still->spinDegreesPerSecond = 90.0f;
    still->bobMetres = 1.0f;
    engine.runSeconds(0.5);
    EXPECT_EQ(still->object().localPosition(), restPosition);
    EXPECT_LT(apart(still->object().localRotation(), restRotation), 1e-3f);
}

}  // namespace
