/*
 * Checks the easing curves as plain functions first, then tweens that move one panel while the
 * engine runs. The fixture parks the panel at y = -2000, and the tests start their tweens from
 * there, so its position tells whether a tween is waiting, moving, stopped or done. Time passes
 * only through runSeconds and runFrames, and the clock's timeScale decides how much of it reaches
 * a tween that is not in real time.
 */
#include "UiFixture.h"
#include "platform/ui/Tween.h"

using namespace furrow;
using namespace furrow::ui;
using furrow::ui::testing::UiFixture;

namespace {

class Eases : public ::testing::TestWithParam<Ease> {};

TEST_P(Eases, StartAtZeroAndLandExactlyOnOne) {
    EXPECT_FLOAT_EQ(ease(GetParam(), 0.0f), 0.0f);
    EXPECT_FLOAT_EQ(ease(GetParam(), 1.0f), 1.0f);
    // Matters most for the curves that overshoot, which must also rest on the target once their
    // time is up.
    EXPECT_FLOAT_EQ(ease(GetParam(), 2.0f), 1.0f);   // clamped
}

INSTANTIATE_TEST_SUITE_P(All, Eases, ::testing::Values(Ease::Linear, Ease::InQuad, Ease::OutQuad, Ease::InOutQuad, Ease::OutBack, Ease::Spring));

TEST(Eases, ShapesDifferInBetween) {
    EXPECT_FLOAT_EQ(ease(Ease::Linear, 0.25f), 0.25f);
    // InQuad is t squared, 0.5 * 0.5 = 0.25, and OutQuad mirrors it, 1 - 0.25 = 0.75. InOutQuad
    // follows 2 * t * t in its first half: 2 * 0.0625 = 0.125.
    EXPECT_FLOAT_EQ(ease(Ease::InQuad, 0.5f), 0.25f);
    EXPECT_FLOAT_EQ(ease(Ease::OutQuad, 0.5f), 0.75f);
    EXPECT_FLOAT_EQ(ease(Ease::InOutQuad, 0.25f), 0.125f);
    float backPeak = 0.0f, springPeak = 0.0f;
    // The peak is searched in steps of a hundredth, so the test does not depend on where in the
    // curve it lies.
    for (int i = 0; i <= 100; ++i) {
        backPeak = std::max(backPeak, ease(Ease::OutBack, i / 100.0f));
        springPeak = std::max(springPeak, ease(Ease::Spring, i / 100.0f));
    }
    EXPECT_GT(backPeak, 1.05f);     // both overshoot the target and come back
    EXPECT_GT(springPeak, 1.2f);
    EXPECT_NEAR(ease(Ease::Spring, 0.9f), 1.0f, 0.05f);   // settled near the end
}

struct TweenFixture : UiFixture {
    WidgetRect* panel = nullptr;
    void SetUp() override {
        UiFixture::SetUp();
        panel = widget("Panel", &canvas("Canvas")->object(), {0, 0}, {100, 100});
        panel->anchoredPosition = {0.0f, -2000.0f};
    }
};

TEST_F(TweenFixture, MovesOverTheDurationAndCompletesOnce) {
    int completed = 0;
    tweens().moveAnchored(*panel, {0.0f, 0.0f}, 1.0f, {.onComplete = [&] { ++completed; }});
    engine.runSeconds(0.5);
    EXPECT_NEAR(panel->anchoredPosition.y, -1000.0f, 1.0f);
    EXPECT_EQ(completed, 0);
    // 1.1 s in total, a little past the duration, so the end must be reached exactly. The further
    // second below would expose a second call of onComplete.
    engine.runSeconds(0.6);
    EXPECT_FLOAT_EQ(panel->anchoredPosition.y, 0.0f);
    EXPECT_EQ(completed, 1);
    engine.runSeconds(1.0);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenFixture, RealTimeTweenSlidesInAtTimeScaleZeroAfterItsDelay) {
    engine.clock().timeScale = 0.0f;
    // The delay runs on real time too. The checks fall at 0.45 s, before it ends, at 0.7 s, 0.2 s
    // into the move, and at 1.7 s, past the end at 1.5 s.
    tweens().moveAnchored(*panel, {0.0f, 0.0f}, 1.0f, {.ease = Ease::Spring, .delay = 0.5f, .realTime = true});
    engine.runSeconds(0.45);
    EXPECT_FLOAT_EQ(panel->anchoredPosition.y, -2000.0f);   // still waiting
    engine.runSeconds(0.25);
    EXPECT_GT(panel->anchoredPosition.y, -2000.0f);         // moving
    engine.runSeconds(1.0);
    EXPECT_FLOAT_EQ(panel->anchoredPosition.y, 0.0f);
}

TEST_F(TweenFixture, ScaledTimeTweenHoldsAtTimeScaleZero) {
    engine.clock().timeScale = 0.0f;
    auto h = tweens().moveAnchored(*panel, {0.0f, 0.0f}, 1.0f);
    engine.runSeconds(2.0);
    EXPECT_FLOAT_EQ(panel->anchoredPosition.y, -2000.0f);
    EXPECT_TRUE(tweens().isRunning(h));
    // The two seconds at scale zero used up none of the tween. At scale 2 the next 0.55 s count as
    // 1.1 s, enough for the whole move.
    engine.clock().timeScale = 2.0f;   // and runs twice as fast at 2
    engine.runSeconds(0.55);
    EXPECT_FLOAT_EQ(panel->anchoredPosition.y, 0.0f);
}

TEST_F(TweenFixture, CancelStopsWhereItIsWithoutCompleting) {
    bool completed = false;
    auto h = tweens().moveAnchored(*panel, {0.0f, 0.0f}, 1.0f, {.onComplete = [&] { completed = true; }});
    engine.runSeconds(0.25);
    tweens().cancel(h);
    // Read after the cancel, so the test does not assume how far the panel got, only that it stays
    // there.
    const float stopped = panel->anchoredPosition.y;
    engine.runSeconds(1.0);
    EXPECT_FLOAT_EQ(panel->anchoredPosition.y, stopped);
    EXPECT_FALSE(completed);
}

TEST_F(TweenFixture, ANewTweenReplacesTheOneRunningOnTheWidget) {
    // Shown then hidden at once: only the last request counts.
    bool firstCompleted = false;
    // Still in its delay when the next call replaces it, so it must neither move the panel nor
    // report completion.
    tweens().moveAnchored(*panel, {0.0f, 0.0f}, 1.0f, {.delay = 0.5f, .onComplete = [&] { firstCompleted = true; }});
    tweens().moveAnchored(*panel, {0.0f, -2000.0f}, 1.0f, {.delay = 0.5f});
    engine.runSeconds(2.0);
    EXPECT_FLOAT_EQ(panel->anchoredPosition.y, -2000.0f);
    EXPECT_FALSE(firstCompleted);
    EXPECT_EQ(tweens().count(), 0u);
}

TEST_F(TweenFixture, BadInputIsRefusedOrReadAsZeroWithAnError) {
    // A NaN target starts nothing, and the returned handle tests as false.
    EXPECT_FALSE(tweens().moveAnchored(*panel, {std::nanf(""), 0.0f}, 1.0f));
    EXPECT_TRUE(log::contains(log::Level::Error, "tween of /Canvas/Panel: target"));
    // A NaN duration is logged but the tween is still accepted, with a duration of zero.
    tweens().moveAnchored(*panel, {5.0f, 5.0f}, std::nanf(""));
    EXPECT_TRUE(log::contains(log::Level::Error, "tween of /Canvas/Panel: duration"));
    engine.runFrames(2);
    EXPECT_FLOAT_EQ(panel->anchoredPosition.x, 5.0f);   // a zero duration jumps
}

TEST_F(TweenFixture, ATweenOfADestroyedWidgetEndsQuietly) {
    bool completed = false;
    tweens().moveAnchored(*panel, {0.0f, 0.0f}, 1.0f, {.onComplete = [&] { completed = true; }});
    // The tween still refers to the panel here. It has to notice the loss and drop out without
    // calling onComplete; the test must not touch panel after this either.
    engine.scene().destroy(&panel->object());
    engine.runSeconds(1.5);
    EXPECT_EQ(tweens().count(), 0u);
    EXPECT_FALSE(completed);
}

}  // namespace
