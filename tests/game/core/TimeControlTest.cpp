/*
 * Drives the clock through a TimeManager and checks time scale and fixed step frame by frame, then
 * checks objects that remove themselves after a delay. The fixture creates the manager and runs
 * one frame, so a test's next frame already updates it. Manager methods are invoked by name and
 * the engine is then advanced by a set amount. Wherever both are checked, the fixed step is 0.02
 * times the scale, so the two must change together.
 */
#include <cmath>

#include "CoreFixture.h"
#include "game/core/FTBL_DeadTime.h"
#include "game/core/TimeManager.h"

using furrow::log::Level;
using game::FTBL_DeadTime;
using game::TimeManager;
using game::test::CoreTest;

namespace {

class TimeControlTest : public CoreTest {
protected:
    explicit TimeControlTest(double frameTime = 1.0 / 60.0) : CoreTest(frameTime) {
        tm = engine.scene().createObject("Effects")->addComponent<TimeManager>();
        engine.runFrames(1);   // started, so the next frame updates it
    }
    furrow::Clock& clock() { return engine.clock(); }
    // A failed ASSERT_TRUE leaves only this helper, so the calling test still goes on.
    void call(const char* method, const furrow::Value& arg = {}) { ASSERT_TRUE(engine.invoke(*tm, method, arg)); }

    TimeManager* tm = nullptr;
};

TEST_F(TimeControlTest, APauseIsNeverUndone) {
    for (bool speedy : {false, true}) {
        clock().timeScale = 0.0f;
        // With canRevert set, only the scale of 0 itself holds the manager back, for the gradual
        // and the speedy return alike.
        tm->canRevert = true;
        tm->speedyRecovery = speedy;
        engine.runFrames(30);
        EXPECT_EQ(clock().timeScale, 0.0f) << "speedyRecovery " << speedy;
    }
}

// A run at --frame-time 0.5, with the engine as shipped.
class TimeControlAtHalfSecondFrames : public TimeControlTest {
protected:
    TimeControlAtHalfSecondFrames() : TimeControlTest(0.5) {}
};

TEST_F(TimeControlAtHalfSecondFrames, GradualReturnStepsByRealFrameTimeOverLength) {
    call("DoSlowmotion", false);
    call("ResetTime");
    engine.runFrames(1);
    // One frame adds 0.5 s over a length of 2 s: 0.05 + 0.25 = 0.3. Measured in scaled time the
    // step would be just 0.0125.
    EXPECT_NEAR(clock().timeScale, 0.3f, 1e-6f);
    EXPECT_NEAR(clock().fixedDeltaTime, 0.006f, 1e-7f);
}

TEST_F(TimeControlTest, AScaleAboveOneIsBroughtDownToOne) {
    clock().timeScale = 2.5f;
    engine.runFrames(1);
    EXPECT_EQ(clock().timeScale, 1.0f);
    EXPECT_FLOAT_EQ(clock().fixedDeltaTime, 0.02f);
}

TEST_F(TimeControlTest, SlowMotionWithRevertLastsOneFrame) {
    call("DoSlowmotion", true);
    EXPECT_FLOAT_EQ(clock().timeScale, 0.05f);
    EXPECT_FLOAT_EQ(clock().fixedDeltaTime, 0.001f);
    EXPECT_TRUE(lineNames(Level::Debug, {"0.05 0.001"}));
    engine.runFrames(1);
    // The frame's delta is taken before the manager restores the scale, so this frame still runs
    // at 0.05 and the next is the first at full speed.
    EXPECT_FLOAT_EQ(clock().deltaTime, 0.05f / 60.0f);
    EXPECT_EQ(clock().timeScale, 1.0f);
    EXPECT_FLOAT_EQ(clock().fixedDeltaTime, 0.02f);
    engine.runFrames(1);
    EXPECT_FLOAT_EQ(clock().deltaTime, 1.0f / 60.0f);
}

TEST_F(TimeControlTest, SlowMotionHoldsUntilResetThenReturnsOverTheLength) {
    call("DoSlowmotion", false);
    engine.runSeconds(1.0);
    EXPECT_FLOAT_EQ(clock().timeScale, 0.05f);

    call("ResetTime");
    engine.runFrames(57);   // 0.95 s of real time: halfway from 0.05 to 1
    EXPECT_NEAR(clock().timeScale, 0.525f, 1e-4f);
    EXPECT_NEAR(clock().fixedDeltaTime, 0.0105f, 1e-6f);
    // After 113 frames the scale is 0.05 + 113 / 120, about 0.992. Frame 114 reaches 1 on paper,
    // and the 115th leaves room for rounding.
    engine.runFrames(56);
    EXPECT_LT(clock().timeScale, 1.0f);
    engine.runFrames(2);
    EXPECT_EQ(clock().timeScale, 1.0f);
    EXPECT_FLOAT_EQ(clock().fixedDeltaTime, 0.02f);
}

TEST_F(TimeControlTest, NormaliseTimeEndsAHeldSlowMotionAtOnce) {
    call("DoSlowmotion", false);
    engine.runFrames(5);
    call("NormaliseTime");
    EXPECT_EQ(clock().timeScale, 1.0f);
    EXPECT_FLOAT_EQ(clock().fixedDeltaTime, 0.02f);
    EXPECT_TRUE(tm->canRevert);
    EXPECT_TRUE(tm->speedyRecovery);
}

TEST_F(TimeControlTest, ANonPositiveLengthReturnsAtOnceWithOneWarning) {
    for (float length : {0.0f, -1.0f}) {
        furrow::log::clearCapture();
        tm->slowdownLength = length;
        call("DoSlowmotion", false);
        call("ResetTime");
        engine.frame(0.0);   // a zero-length frame: 1/0 x 0 would be NaN
        EXPECT_EQ(clock().timeScale, 1.0f) << "length " << length;
        EXPECT_FLOAT_EQ(clock().fixedDeltaTime, 0.02f);
        // Eleven frames have now run with this length, and the warning must not repeat with them.
        engine.runFrames(10);
        EXPECT_EQ(clock().timeScale, 1.0f);
        EXPECT_EQ(furrow::log::count(Level::Warning), 1u);
        EXPECT_TRUE(lineNames(Level::Warning, {"TimeManager", "/Effects", "slowdownLength"}));
    }
}

TEST_F(TimeControlTest, ANegativeFactorIsRefusedAndTimeRunsOn) {
    tm->slowdownFactor = -0.5f;
    call("DoSlowmotion", false);
    EXPECT_EQ(clock().timeScale, 1.0f);
    EXPECT_TRUE(tm->canRevert);
    EXPECT_TRUE(lineNames(Level::Warning, {"TimeManager", "/Effects", "slowdownFactor"}));
}

// Creates a short-lived effect in its first update and checks it still lives in the
// same frame's late update.
class Spawner : public furrow::Behaviour {
public:
    static constexpr const char* kTypeName = "Spawner";
    furrow::Ref<furrow::SceneObject> spawned;
    bool aliveInLateUpdate = false;
    void update() override {
        // The flag stops a second spawn: once the spark is destroyed spawned is empty again, and a
        // new spark would hide the removal from the test.
        if (spawned.get() || aliveInLateUpdate) return;
        auto* o = furrow::engine().scene().createObject("Spark");
        // Inactive while it is put together, so the component first runs with a deadTime of 0 and
        // not its default.
        o->setActive(false);
        o->addComponent<FTBL_DeadTime>()->deadTime = 0.0f;
        o->setActive(true);
        spawned = o;
    }
    void lateUpdate() override { aliveInLateUpdate = aliveInLateUpdate || bool(spawned); }
};

TEST_F(TimeControlTest, ZeroDeadTimeRemovesTheObjectAtTheEndOfItsFrame) {
    auto* spawner = engine.scene().createObject("Spawner")->addComponent<Spawner>();
    engine.runFrames(1);
    EXPECT_TRUE(spawner->aliveInLateUpdate);
    EXPECT_FALSE(spawner->spawned);
}

TEST_F(TimeControlTest, DeadTimeFromSceneDataCountsScaledTime) {
    // Loading replaces the fixture's scene, TimeManager included, so tm must not be used below.
    ASSERT_TRUE(loadScene(R"({"objects": [{"name": "Smoke",
        "components": [{"type": "FTBL_DeadTime", "fields": {"deadTime": 0.5}}]}]})"));
    furrow::Ref<furrow::SceneObject> smoke = engine.scene().find("/Smoke");
    ASSERT_TRUE(smoke);
    clock().timeScale = 0.5f;   // no TimeManager in this scene to undo it
    // At half speed 0.9 s counts as 0.45, short of 0.5; after 1.1 s the count is 0.55.
    engine.runSeconds(0.9);
    EXPECT_TRUE(smoke);
    engine.runSeconds(0.2);
    EXPECT_FALSE(smoke);
}

}  // namespace
