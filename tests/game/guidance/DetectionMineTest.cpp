/*
 * Checks the hints that make HUD buttons grow and shrink, and the flag that opens and closes the
 * info panel. Tests begin with a Hud of two buttons whose pulses are off and a DetectionMine that
 * has already started, so the static calls have an instance to reach. They start or stop hints
 * through the static functions, the members or a call by name, then run frames and compare button
 * scales. Frames must pass in between, because a pulse shows as a scale that differs over time.
 */
#include "GuidanceFixture.h"
#include "game/core/GameState.h"
#include "game/guidance/DetectionMine.h"
#include "game/util/GrowAndShrink.h"
#include "platform/anim/StateAnimator.h"

using furrow::log::Level;
using game::DetectionMine;
using game::GameState;
using game::GrowAndShrink;
using game::test::GuidanceTest;

namespace {

class HintScene : public GuidanceTest {
protected:
    // The Hud stays inactive while it is filled, so m_Buttons and Info are in place before the
    // mine starts.
    HintScene() {
        hud = make("Hud");
        hud->setActive(false);
        mine = hud->addComponent<DetectionMine>();
        for (const char* name : {"MountButton", "BrakeButton"}) {
            auto* b = make(name, hud);
            b->addComponent<furrow::StateAnimator>();
            auto* pulse = b->addComponent<GrowAndShrink>();
            // At 1 per second the expected scale is easy to work out: half a second of growth from
            // 1 gives about 1.5.
            pulse->approachSpeed = 1.0f;
            pulse->setEnabled(false);
            mine->m_Buttons.emplace_back(b);
        }
        info = make("Info", hud)->addComponent<furrow::StateAnimator>();
        info->parameters.push_back({"Animate", false});
        mine->Info = info;
        hud->setActive(true);
        engine.runFrames(1);   // start: the instance registers
    }

    furrow::SceneObject* button(int i) { return mine->m_Buttons[static_cast<std::size_t>(i)].get(); }
    // Pulsing: the button's scale changes from frame to frame.
    bool pulsing(int i) {
        // Asking costs three frames of game time, so two calls in a row look at different moments.
        const glm::vec3 before = button(i)->localScale();
        engine.runFrames(3);
        return button(i)->localScale() != before;
    }

    furrow::SceneObject* hud = nullptr;
    DetectionMine* mine = nullptr;
    furrow::StateAnimator* info = nullptr;
};

TEST_F(HintScene, OnlyTheLastStartedPulseStops) {
    // Button 0 is started second and becomes the tracked pulse. The stop below names button 1 and
    // still halts button 0, while button 1 runs on.
    DetectionMine::startBlinking(button(1), nullptr);
    DetectionMine::startBlinking(button(0), nullptr);
    EXPECT_FALSE(button(0)->getComponent<furrow::StateAnimator>()->enabled()) << "it must not override the scale";
    EXPECT_TRUE(pulsing(0));
    EXPECT_TRUE(pulsing(1));

    DetectionMine::stopBlinking(button(1));   // the argument is not read
    EXPECT_FALSE(pulsing(0));
    EXPECT_TRUE(pulsing(1));
}

TEST_F(HintScene, ARestartedPulseGoesOnFromTheButtonsCurrentScale) {
    ASSERT_TRUE(engine.invoke(*mine, "StartBlinking", button(0)));
    engine.runSeconds(0.5);
    ASSERT_TRUE(engine.invoke(*mine, "ButtonCLicked"));
    const float held = button(0)->localScale().x;
    EXPECT_NEAR(held, 1.5f, 0.05f);   // 0.5 s at 1 per second, plus the steps of the start

    mine->StartBlinking(button(0), nullptr);
    engine.runFrames(1);
    EXPECT_GT(button(0)->localScale().x, held) << "not back at 1";
    // One frame at 1 per second adds about 0.017, so 0.06 leaves room for a few steps but not for
    // a jump.
    EXPECT_LT(button(0)->localScale().x, held + 0.06f);
}

TEST_F(HintScene, InfoPanelFollowsTheAnimateParameter) {
    ASSERT_TRUE(engine.invoke(*mine, "OnInfoClick"));
    EXPECT_TRUE(info->getBool("Animate"));
    ASSERT_TRUE(engine.invoke(*mine, "OnInfoClickexit"));
    EXPECT_FALSE(info->getBool("Animate"));
}

TEST_F(HintScene, TheFirstInstanceStaysAndADisabledOneLeavesNoInstance) {
    EXPECT_EQ(GameState::get().running<DetectionMine>().get(), mine);
    auto* second = make("SecondHud")->addComponent<DetectionMine>();
    engine.runFrames(1);
    EXPECT_EQ(GameState::get().running<DetectionMine>().get(), mine);
    second->setEnabled(false);
    EXPECT_EQ(GameState::get().running<DetectionMine>().get(), mine) << "only the registered instance gives up its place";

    // Started while the instance is still registered, so that a running pulse exists for the later
    // stop call to miss.
    DetectionMine::startBlinking(button(1), nullptr);
    mine->setEnabled(false);
    mine->setEnabled(true);
    engine.runFrames(1);
    EXPECT_EQ(GameState::get().running<DetectionMine>().get(), nullptr) << "no second start-up";

    // With no instance the hint calls reach nothing: no new pulse starts and the one
    // running goes on; the player sees no error.
    furrow::log::clearCapture();
    DetectionMine::startBlinking(button(0), nullptr);
    EXPECT_FALSE(pulsing(0));
    DetectionMine::stopBlinking(button(1));
    DetectionMine::buttonClicked();
    EXPECT_TRUE(pulsing(1));
    EXPECT_EQ(furrow::log::count(Level::Warning) + furrow::log::count(Level::Error), 0u);
}

TEST_F(HintScene, StoppingWithNoPulseStartedLeavesTheButtonsAndLaterHintsWork) {
    furrow::log::clearCapture();
    mine->StopBlinking(nullptr);
    mine->ButtonCLicked();
    EXPECT_FALSE(pulsing(0));
    EXPECT_FALSE(pulsing(1));
    EXPECT_EQ(furrow::log::count(Level::Warning) + furrow::log::count(Level::Error), 0u);
    mine->StartBlinking(button(0), nullptr);
    EXPECT_TRUE(pulsing(0));
    mine->ButtonCLicked();
    EXPECT_FALSE(pulsing(0));
}

TEST_F(HintScene, AButtonThatCannotPulseIsReportedAndTheTrackedPulseKept) {
    mine->StartBlinking(button(1), nullptr);
    // Plain has neither the StateAnimator nor the GrowAndShrink that the fixture gives its
    // buttons.
    auto* plain = make("Plain", hud);
    mine->StartBlinking(plain, nullptr);
    EXPECT_TRUE(furrow::log::contains(Level::Warning, "/Hud/Plain"));
    mine->StopBlinking(nullptr);
    EXPECT_FALSE(pulsing(1)) << "the pulse of button 1 is still the one tracked";
}

}  // namespace
