/*
 * Drives the small visual behaviours frame by frame on a real engine and reads back what they
 * changed: sprites, rotations, scale, material values and placed copies. Many tests build the
 * object inactive, set the component's fields and then activate it, because the behaviours take up
 * their fields on activation. The pulse and shine fixtures wrap that set-up. Time advances in
 * frames of 1/60 s, so the expected numbers follow from frame counts.
 */
#include <cmath>

#include "UtilFixture.h"
#include "game/util/CameraFacingBillboard.h"
#include "game/util/Env_On.h"
#include "game/util/GrowAndShrink.h"
#include "game/util/RunnerAnimation.h"
#include "game/util/ShiningItem.h"
#include "platform/render/WidgetMaterial.h"
#include "game/util/image_Processing.h"
#include "game/util/instenciat.h"
#include "game/util/rotate.h"
#include "game/util/rotate1.h"
#include "platform/render/Camera.h"
#include "platform/ui/Image.h"
#include "platform/ui/WidgetRect.h"

using game::test::UtilTest;
using game::test::expectVec;
using furrow::log::Level;

namespace {

furrow::ui::Image* addImage(furrow::SceneObject* o) {
    o->addComponent<furrow::ui::WidgetRect>();
    return o->addComponent<furrow::ui::Image>();
}

// ---- flipbooks ----

struct FlipbookCase {
    // Picks the component by name: "image_Processing" gets that class, and any other text gets
    // RunnerAnimation.
    const char* type;
    int sprites;
    std::vector<int> shown;   // the element shown after each frame
};

// WithParamInterface is used because the base already is a gtest Test; TestWithParam would bring
// in a second one.
class FlipbookTest : public UtilTest, public ::testing::WithParamInterface<FlipbookCase> {};

TEST_P(FlipbookTest, ShowsOneSpritePerFrameAndWraps) {
    const FlipbookCase& c = GetParam();
    std::vector<std::string> sprites;
    for (int i = 0; i < c.sprites; ++i) sprites.push_back("ui/runner_" + std::to_string(i) + ".png");

    auto* o = scene().createObject("Runner");
    auto* image = addImage(o);
    o->setActive(false);   // fields first, as scene data would set them
    if (std::string(c.type) == "image_Processing")
        o->addComponent<game::image_Processing>()->animaionSprites = sprites;
    else
        o->addComponent<game::RunnerAnimation>()->animaionSprites = sprites;
    o->setActive(true);
    EXPECT_EQ(image->sprite, sprites[0]) << "shown when created";

    for (std::size_t f = 0; f < c.shown.size(); ++f) {
        engine.runFrames(1);
        EXPECT_EQ(image->sprite, sprites[static_cast<std::size_t>(c.shown[f])]) << c.type << " frame " << f + 1;
    }
}

// The first frame repeats element 0, so with four sprites element 1 shows after frame 2 and
// element 0 returns after frame 5. A single sprite wraps onto itself.
INSTANTIATE_TEST_SUITE_P(Cases, FlipbookTest,
                         ::testing::Values(FlipbookCase{"image_Processing", 4, {0, 1, 2, 3, 0, 1}},
                                           FlipbookCase{"RunnerAnimation", 4, {0, 1, 2, 3, 0, 1}},
                                           FlipbookCase{"image_Processing", 1, {0, 0, 0}},
                                           FlipbookCase{"RunnerAnimation", 1, {0, 0, 0}}));

TEST_F(UtilTest, AnEmptyFlipbookWarnsOnceAndShowsNothing) {
    auto* o = scene().createObject("Runner");
    auto* image = addImage(o);
    // Added to an active object with no sprites set; five frames then yield one warning, not five.
    o->addComponent<game::image_Processing>();
    engine.runFrames(5);
    EXPECT_EQ(image->sprite, "");
    EXPECT_EQ(furrow::log::count(Level::Warning), 1u);
    EXPECT_TRUE(furrow::log::contains(Level::Warning, "animaionSprites"));
}

// ---- spinners ----

TEST_F(UtilTest, SpinnersTurnAboutTheirOwnAxes) {
    auto* perFrame = scene().createObject("PerFrame");
    perFrame->setLocalEulerAngles({0, 90, 0});   // its own z is the world's x
    perFrame->addComponent<game::rotate>();
    auto* perSecond = scene().createObject("PerSecond");
    perSecond->addComponent<game::rotate1>();
    engine.runFrames(1);   // start
    // The up vector is measured because the spin is about the object's own z, which leaves forward
    // unchanged. The clamp further down keeps rounding from pushing acos outside its domain.
    const glm::vec3 up0 = perFrame->up();
    const float yaw0 = perSecond->eulerAngles().y;

    // 60 frames are one second, so the per-second spinner turns 15 degrees while the per-frame one
    // turns 90.
    engine.runFrames(60);
    // 60 frames x 1.5 degrees about the own forward axis
    EXPECT_NEAR(glm::degrees(std::acos(glm::clamp(glm::dot(up0, perFrame->up()), -1.0f, 1.0f))), 90.0f, 1e-2f);
    expectVec(perFrame->forward(), {1, 0, 0});
    EXPECT_NEAR(perSecond->eulerAngles().y - yaw0, 15.0f, 1e-2f) << "15 degrees per second of scaled time";

    engine.clock().timeScale = 0.0f;
    const float yaw1 = perSecond->eulerAngles().y;
    engine.runFrames(30);
    EXPECT_EQ(perSecond->eulerAngles().y, yaw1);
}

// ---- set-up behaviours ----

TEST_F(UtilTest, EnvOnShowsItsObjectAndInstenciatPlacesOneUnparentedCopy) {
    auto* env = scene().createObject("Env");
    env->setActive(false);
    auto* holder = scene().createObject("Holder");
    holder->setActive(false);
    holder->addComponent<game::Env_On>()->env = env;
    holder->setActive(true);
    EXPECT_TRUE(env->activeSelf());

    auto* original = scene().createObject("Barn");
    auto* parent = scene().createObject("Spot");
    // Parent at (4, 0, 2) plus local (1, 0, 0) puts the spot at world (5, 0, 2). The copy has no
    // parent, so it must take that world pose and not the local one.
    parent->setPosition({4, 0, 2});
    auto* spot = scene().createObject("Here", parent);
    spot->setLocalPosition({1, 0, 0});
    spot->setLocalEulerAngles({0, 30, 0});
    spot->setActive(false);
    spot->addComponent<game::instenciat>()->env = original;
    spot->setActive(true);
    engine.runFrames(2);

    std::vector<furrow::SceneObject*> copies;
    scene().forEachObject([&](furrow::SceneObject& o) {
        // rfind with position 0 tests for a prefix, which finds the copy even if its name has a
        // suffix; the original is left out by address.
        if (&o != original && o.name().rfind("Barn", 0) == 0) copies.push_back(&o);
    });
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0]->parent(), nullptr);
    expectVec(copies[0]->position(), spot->position());
    expectVec(copies[0]->forward(), spot->forward());
}

TEST_F(UtilTest, InstenciatWhoseEnvHoldsItselfPlacesNothingInsteadOfCopyingWithoutEnd) {
    // Copying env would copy the component inside it, and that copy would copy again. The depth in
    // the name keeps each round's objects out of the next round's count.
    for (int depth : {0, 1, 2}) {   // env: its own object, its parent, its grandparent
        furrow::log::clearCapture();
        auto* top = scene().createObject("Env" + std::to_string(depth));
        furrow::SceneObject* holder = top;
        for (int i = 0; i < depth; ++i) holder = scene().createObject("Level" + std::to_string(i), holder);
        holder->setActive(false);
        holder->addComponent<game::instenciat>()->env = top;
        holder->setActive(true);
        engine.runFrames(2);
        int copies = 0;
        scene().forEachObject([&](furrow::SceneObject& o) { copies += o.name().rfind(top->name(), 0) == 0; });
        // The count includes the original, so 1 means no copy was made.
        EXPECT_EQ(copies, 1) << depth;
        EXPECT_TRUE(furrow::log::contains(furrow::log::Level::Warning, "without end")) << depth;
    }
}

// ---- pulse ----

class PulseTest : public UtilTest {
protected:
    // Configures the pulse before it wakes, so its first cycle already uses the changed values. As
    // a plain function pointer, configure accepts only lambdas without captures.
    game::GrowAndShrink* addPulse(void (*configure)(game::GrowAndShrink&) = nullptr) {
        button = scene().createObject("Button");
        button->setActive(false);
        pulse = button->addComponent<game::GrowAndShrink>();
        if (configure) configure(*pulse);
        button->setActive(true);
        return pulse;
    }
    furrow::SceneObject* button = nullptr;
    game::GrowAndShrink* pulse = nullptr;
};

TEST_F(PulseTest, DefaultsGrowForFiftySecondsThenShrinkForSeventyFiveAndRepeat) {
    // The ratio starts at 1 and moves 0.02 a second: 50 s up to 2, then 75 s down to 0.5. After 25
    // s it is 1 + 25 * 0.02 = 1.5.
    addPulse();
    engine.runSeconds(25.0);
    EXPECT_NEAR(pulse->currentRatio, 1.5f, 1e-3f);
    EXPECT_NEAR(button->localScale().x, pulse->currentRatio, 1e-6f);
    EXPECT_EQ(button->localScale(), glm::vec3(pulse->currentRatio));

    engine.runSeconds(24.9);
    EXPECT_LT(pulse->currentRatio, 2.0f);
    // Crosses the top at 50 s and stops at 50.1 s, 0.1 s into the way down: 2 - 0.002 = 1.998.
    engine.runSeconds(0.2);
    EXPECT_NEAR(pulse->currentRatio, 2.0f - 0.1f * 0.02f, 1e-3f) << "at the top, and turned back";

    engine.runSeconds(37.4);   // 87.5 s: halfway down
    EXPECT_NEAR(pulse->currentRatio, 1.25f, 1e-3f);
    // 0.1 s after the bottom the ratio is about 0.502; the upper limit of 0.504 allows for as much
    // again of frame rounding.
    engine.runSeconds(37.6);   // 125.1 s: past the bottom, growing again
    EXPECT_GT(pulse->currentRatio, 0.5f);
    EXPECT_LT(pulse->currentRatio, 0.5f + 0.2f * 0.02f);
}

TEST_F(PulseTest, DisablingHoldsTheSizeAndEnablingResumesFromIt) {
    addPulse([](game::GrowAndShrink& p) {
        p.approachSpeed = 1.0f;
    });
    engine.runSeconds(0.5);
    pulse->setEnabled(false);
    const float held = pulse->currentRatio;
    EXPECT_NEAR(held, 1.5f, 0.02f);
    engine.runSeconds(1.0);
    EXPECT_EQ(pulse->currentRatio, held);

    pulse->setEnabled(true);
    engine.runSeconds(0.25);
    EXPECT_NEAR(pulse->currentRatio, held + 0.25f, 0.02f);
}

TEST_F(PulseTest, KeepGoingFalseEndsThePulseAfterTheCurrentCycle) {
    addPulse([](game::GrowAndShrink& p) {
        p.approachSpeed = 3.0f;   // a cycle of 1/3 + 1/2 s
    });
    engine.runSeconds(0.1);
    // Cleared 0.1 s into a cycle of about 0.83 s, so the growth and the shrink both still run to
    // their ends; a further second shows that no new cycle begins.
    pulse->keepGoing = false;
    engine.runSeconds(1.0);
    EXPECT_EQ(pulse->currentRatio, 0.5f) << "the cycle in progress finishes at the bottom";
    engine.runSeconds(1.0);
    EXPECT_EQ(pulse->currentRatio, 0.5f);
}

TEST_F(PulseTest, BoundsEqualToTheRatioLeaveTheFrameLoopRunning) {
    addPulse([](game::GrowAndShrink& p) {
        p.growthBound = 1.0f;
        p.shrinkBound = 1.0f;
    });
    engine.runFrames(10);   // would never return if the pulse spun without waiting
    EXPECT_EQ(pulse->currentRatio, 1.0f);
}

// ---- shine ----

class ShineTest : public UtilTest {
protected:
    struct Sample {
        float width, controller;
    };
    // The image is there before the shine is activated, and the three fields are set while the
    // object is inactive, since the sweep starts from them on enabling.
    void addShine(float shiningTime) {
        auto* o = scene().createObject("Badge");
        addImage(o);
        o->setActive(false);
        shine = o->addComponent<game::ShiningItem>();
        shine->shiningTime = shiningTime;
        shine->Min = 0.0f;
        shine->Max = 1.0f;
        o->setActive(true);
    }
    // One sample per frame, after it.
    std::vector<Sample> run(int frames) {
        std::vector<Sample> out;
        for (int i = 0; i < frames; ++i) {
            engine.runFrames(1);
            out.push_back({shine->material->getFloat("_Width"), shine->material->getFloat("_TimeController")});
        }
        return out;
    }
    game::ShiningItem* shine = nullptr;
};

TEST_F(ShineTest, SweepsOverTheShiningTimeHoldsATenthOfASecondAndRestarts) {
    addShine(1.0f);
    ASSERT_NE(shine->sr.get(), nullptr);
    EXPECT_NEAR(shine->material->getFloat("_Width"), 0.2f, 1e-6f) << "set at once when enabled";
    auto* drawnWith = shine->object().getComponent<furrow::WidgetMaterial>();
    ASSERT_NE(drawnWith, nullptr) << "the widget gets the material the painter reads";
    EXPECT_EQ(drawnWith->material, shine->material);
    // 150 frames are 2.5 s. A round takes 1.1 s, so restarts fall near frames 66 and 133, and a
    // third would come only near 200.
    const auto samples = run(150);

    EXPECT_LT(samples[0].controller, 0.05f);
    // Index 29 is the thirtieth frame: half a second of a one-second sweep, so halfway to Max.
    EXPECT_NEAR(samples[29].controller, 0.5f, 0.03f);
    // The restarts: the frames where the band jumps back to the start.
    std::vector<int> restarts;
    for (std::size_t i = 1; i < samples.size(); ++i)
        if (samples[i].controller < samples[i - 1].controller) restarts.push_back(static_cast<int>(i));
    ASSERT_EQ(restarts.size(), 2u);
    // 1 s of sweep plus 0.1 s of rest: 66 frames, give or take the frame that ends each part
    EXPECT_NEAR(restarts[0], 66, 2);
    EXPECT_NEAR(restarts[1] - restarts[0], 67, 2);
    for (int i = restarts[0] - 6; i < restarts[0]; ++i) EXPECT_FLOAT_EQ(samples[i].controller, 1.0f) << "held at Max, frame " << i;
    for (const auto& s : samples) EXPECT_FLOAT_EQ(s.width, 0.2f) << "the band is back at once after each rest";
}

TEST_F(ShineTest, ANonPositiveShiningTimePutsTheBandAtMaxWithoutBadValues) {
    addShine(0.0f);
    const auto samples = run(30);
    // A division by the zero time would give infinity or NaN, which this comparison rejects.
    for (const auto& s : samples) EXPECT_FLOAT_EQ(s.controller, 1.0f);
    EXPECT_EQ(furrow::log::count(Level::Warning), 0u);
}

TEST_F(ShineTest, DisablingStopsTheSweep) {
    addShine(1.0f);
    // 20 frames stop the sweep at about a third, so a sweep that went on would change the value.
    run(20);
    shine->setEnabled(false);
    const float held = shine->material->getFloat("_TimeController");
    run(20);
    EXPECT_EQ(shine->material->getFloat("_TimeController"), held);
}

// ---- billboard ----

TEST_F(UtilTest, BillboardFacesTheSameWayAsTheCamera) {
    auto* cam = scene().createObject("Camera");
    auto* camera = cam->addComponent<furrow::Camera>();
    // The pitch of 20 degrees tilts the camera's up away from the world's, so matching up is a
    // real check. The sign copies the orientation and does not turn toward the camera's position.
    cam->setEulerAngles({20, 140, 0});
    cam->setPosition({0, 5, -10});
    auto* sign = scene().createObject("Sign");
    sign->setPosition({3, 1, 4});
    sign->addComponent<game::CameraFacingBillboard>()->m_Camera = camera;
    engine.runFrames(2);
    expectVec(sign->forward(), cam->forward());
    expectVec(sign->up(), cam->up());
    expectVec(sign->position(), {3, 1, 4});
}

}  // namespace
