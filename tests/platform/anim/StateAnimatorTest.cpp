/*
 * Drives state animators through a real engine and reads the result off the animated objects. Some
 * tests load a scene file, others build layers in code and call rebuild() before running frames.
 * Each then changes state by cross-fade, play or parameter, advances the engine by a stated time,
 * and checks both the state name and the animated value. The captured log is shared by the whole
 * process, so the fixture clears it before each test, and warnings can be counted.
 */
#include <gtest/gtest.h>

#include "platform/anim/AnimationTarget.h"
#include "platform/anim/StateAnimator.h"
#include "platform/log/Log.h"
#include "platform/runtime/Engine.h"

using namespace furrow;

namespace {

// Stands in for a widget that fades.
class FakeImage : public Behaviour, public AnimationTarget {
public:
    static constexpr const char* kTypeName = "FakeImage";
    static void bind(Binder<FakeImage>& b) { b.field("alpha", &FakeImage::alpha); }
    float alpha = 1.0f;
    // Returning false for any other name tells the caller that this target has no such property.
    bool setAnimatedValue(std::string_view p, float v) override {
        if (p != "alpha") return false;
        alpha = v;
        return true;
    }
    std::optional<float> animatedValue(std::string_view p) const override {
        return p == "alpha" ? std::optional<float>(alpha) : std::nullopt;
    }
};

// Counts the animation events it receives.
class Listener : public Behaviour {
public:
    static constexpr const char* kTypeName = "Listener";
    static void bind(Binder<Listener>& b) { b.method("Ping", &Listener::Ping); }
    int pings = 0;
    void Ping() { ++pings; }
};

struct AnimFixture : ::testing::Test {
    Engine engine{EngineOptions{.assetsDir = FURROW_SOURCE_DIR "/tests/platform/anim/data",
                                .dataDir = ::testing::TempDir() + "furrow-anim"}};
    void SetUp() override {
        // The test types have to be registered before a scene that names them is loaded.
        TypeRegistry::get().add<FakeImage, Listener>();
        log::setEchoToStderr(false);
        log::clearCapture();
    }
    void load(const std::string& scene) {
        // An ASSERT here leaves only this helper, not the test that called it.
        ASSERT_TRUE(engine.loadSceneFileNow(FURROW_SOURCE_DIR "/tests/platform/anim/data/scenes/" + scene + ".json", scene, 0));
    }
    StateAnimator& animatorOn(const std::string& path) {
        SceneObject* o = engine.scene().find(path);
        EXPECT_NE(o, nullptr) << path;
        return *o->getComponent<StateAnimator>();
    }
    // Builds a state with one linear track that takes alpha from one value at time 0 to another at
    // time 1. Equal values give a state that holds still.
    static AnimState fadeState(std::string name, float from, float to) {
        AnimState s;
        s.name = std::move(name);
        s.tracks.push_back({"", "alpha", TrackInterpolation::Linear, {{0, {from}, 1}, {1, {to}, 1}}});
        return s;
    }
};

TEST_F(AnimFixture, FaderStatesPlayFromSceneData) {
    load("fader");
    StateAnimator& anim = animatorOn("/Fader");
    auto& img = *engine.scene().find("/Fader")->getComponent<FakeImage>();
    EXPECT_EQ(anim.currentStateName(0), "Idle");

    anim.crossFade("FadeIn", 0.1f, 0);
    EXPECT_EQ(anim.currentStateName(0), "FadeIn");
    engine.runSeconds(0.5);
    // Half a second into the state alpha is halfway from 1 to 0; this FadeIn ends at 0, and
    // FadeOut brings the image back to 1.
    EXPECT_NEAR(img.alpha, 0.5f, 0.03f);
    engine.runSeconds(0.6);
    EXPECT_FLOAT_EQ(img.alpha, 0.0f);

    anim.crossFade("FadeOut", 0.1f, 0);
    engine.runSeconds(1.1);
    EXPECT_FLOAT_EQ(img.alpha, 1.0f);

    // The dotted name is one state, and its exit time leads on to its partner.
    anim.crossFade("FadeInOut.FadeIn", 0.1f, 0);
    EXPECT_TRUE(anim.isInState("FadeInOut.FadeIn"));
    EXPECT_EQ(anim.currentStateFullName(0), "Base.FadeInOut.FadeIn");
    // The two short runs bracket the exit time: still in the first state after 0.45 s, in its
    // partner after 0.55 s.
    engine.runSeconds(0.45);
    EXPECT_TRUE(anim.isInState("Base.FadeInOut.FadeIn"));
    engine.runSeconds(0.1);
    EXPECT_TRUE(anim.isInState("FadeInOut.FadeOut"));
    EXPECT_LT(img.alpha, 0.2f);
    engine.runSeconds(0.6);
    EXPECT_FLOAT_EQ(img.alpha, 1.0f);
    EXPECT_FALSE(log::contains(log::Level::Warning, "StateAnimator"));
}

TEST_F(AnimFixture, CrossFadeBlendsFromThePoseItLeavesOverTheNormalisedLength) {
    auto* o = engine.scene().createObject("Fade");
    auto* img = o->addComponent<FakeImage>();
    auto* anim = o->addComponent<StateAnimator>();
    AnimLayer layer;
    AnimState shown = fadeState("Shown", 1, 1);
    // Two seconds instead of one make a fade length given as a share of the state differ from one
    // given in seconds.
    shown.duration = 2.0f;
    layer.states = {shown, fadeState("Hidden", 0, 0)};
    anim->layers = {layer};
    anim->rebuild();
    engine.runFrames(2);
    ASSERT_FLOAT_EQ(img->alpha, 1.0f);

    // 0.25 of the 2-second state being left: half a second.
    anim->crossFade("Hidden", 0.25f);
    EXPECT_EQ(anim->currentStateName(), "Hidden");
    EXPECT_TRUE(anim->isFading());
    engine.runSeconds(0.25);
    // Half of the half-second fade has passed, so the blend of 1 and 0 is about 0.5.
    EXPECT_NEAR(img->alpha, 0.5f, 0.04f);
    // At 0.45 s the fade is still running; the next step takes it to 0.55 s, past its end.
    engine.runSeconds(0.2);
    EXPECT_GT(img->alpha, 0.0f);
    EXPECT_TRUE(anim->isFading());
    engine.runSeconds(0.1);
    EXPECT_FLOAT_EQ(img->alpha, 0.0f);
    EXPECT_FALSE(anim->isFading());
}

TEST_F(AnimFixture, ParameterSlidesAPanelInAndOut) {
    load("fader");
    StateAnimator& anim = animatorOn("/Slot");
    SceneObject* panel = engine.scene().find("/Slot/Panel");
    engine.runSeconds(1.0);
    EXPECT_EQ(anim.currentStateName(), "Hidden");

    anim.setBool("Animate", true);
    engine.runFrames(1);
    EXPECT_EQ(anim.currentStateName(), "In");
    engine.runSeconds(0.25);
    // Halfway through the slide from -2000 to 0. The wide tolerance allows for frames that do not
    // land exactly on 0.25 s.
    EXPECT_NEAR(panel->localPosition().y, -1000.0f, 80.0f);
    engine.runSeconds(0.3);
    EXPECT_EQ(anim.currentStateName(), "Shown");
    EXPECT_FLOAT_EQ(panel->localPosition().y, 0.0f);
    // With the parameter still true the panel must stay shown, however long it waits.
    engine.runSeconds(1.0);
    EXPECT_EQ(anim.currentStateName(), "Shown");

    anim.setBool("Animate", false);
    engine.runSeconds(0.6);
    EXPECT_EQ(anim.currentStateName(), "Hidden");
    EXPECT_FLOAT_EQ(panel->localPosition().y, -2000.0f);
    // The bound methods reach the same parameter.
    engine.sendMessage(&anim.object(), "SetTrue", std::string("Animate"));
    EXPECT_TRUE(anim.getBool("Animate"));
}

TEST_F(AnimFixture, DisabledAnimatorHoldsStillAndReactivationResets) {
    load("fader");
    StateAnimator& anim = animatorOn("/Slot");
    SceneObject* panel = engine.scene().find("/Slot/Panel");
    anim.setBool("Animate", true);
    engine.runSeconds(0.25);
    anim.setEnabled(false);
    // The height is taken in the middle of the slide, where an animator that kept running would
    // show at once.
    float y = panel->localPosition().y;
    engine.runSeconds(1.0);
    EXPECT_FLOAT_EQ(panel->localPosition().y, y);
    EXPECT_EQ(anim.currentStateName(), "In");
    anim.setEnabled(true);
    engine.runSeconds(0.5);
    EXPECT_EQ(anim.currentStateName(), "Shown");

    anim.object().setActive(false);
    anim.object().setActive(true);
    // The reset to the first state happens on reactivation itself, before any frame has run.
    EXPECT_EQ(anim.currentStateName(), "Hidden");
    EXPECT_TRUE(anim.getBool("Animate"));   // parameters survive, so it plays in again
    engine.runFrames(2);
    EXPECT_EQ(anim.currentStateName(), "In");
}

TEST_F(AnimFixture, LayersAnswerToFullNamesAndEventsFire) {
    auto* o = engine.scene().createObject("Actor");
    auto* listener = o->addComponent<Listener>();
    auto* anim = o->addComponent<StateAnimator>();
    o->addComponent<FakeImage>();
    AnimLayer base;
    base.states = {fadeState("Idle", 1, 1), fadeState("Walk", 1, 1)};
    AnimLayer face;
    face.name = "Face";
    AnimState blink = fadeState("Blink", 1, 0);
    blink.loop = true;
    // The event sits in the middle of the one-second loop, away from the wrap, so each pass has
    // one clear moment to fire it.
    blink.events = {{0.5f, "Ping"}};
    face.states = {fadeState("Rest", 1, 1), blink};
    anim->layers = {base, face};
    anim->rebuild();

    EXPECT_EQ(anim->layerCount(), 2);
    // The layer is picked by the prefix of the name alone, and the base layer must keep its own
    // state.
    anim->crossFade("Face.Blink", 0.0f);
    EXPECT_TRUE(anim->isInState("Face.Blink", 1));
    EXPECT_TRUE(anim->isInState("Idle", 0));
    anim->play("Walk");
    EXPECT_EQ(anim->currentStateName(0), "Walk");
    engine.runSeconds(2.6);   // a looping state fires its event every pass
    // The event comes at 0.5, 1.5 and 2.5 s, which makes three within 2.6 s.
    EXPECT_EQ(listener->pings, 3);
}

TEST_F(AnimFixture, CarelessDataWarnsOnceNamingTheObjectAndKeepsTheRest) {
    load("careless");
    StateAnimator& anim = animatorOn("/Door");
    SceneObject* leaf = engine.scene().find("/Door/Leaf");
    EXPECT_TRUE(log::contains(log::Level::Warning, "/Door"));
    EXPECT_TRUE(log::contains(log::Level::Warning, "no state 'Ajar'"));
    EXPECT_TRUE(log::contains(log::Level::Warning, "parameter 'shut' is not declared"));
    EXPECT_TRUE(log::contains(log::Level::Warning, "track 'scale'"));

    // Drops the warnings from loading, so the count below covers only the next four calls.
    log::clearCapture();
    anim.setBool("opne", true);
    anim.setBool("opne", true);
    anim.crossFade("Slam", 0.1f, 0);
    anim.crossFade("Open", 0.1f, 3);
    // Four bad calls give three warnings: the misspelt parameter is reported once although it is
    // set twice, then the unknown state and the layer that does not exist.
    EXPECT_EQ(log::count(log::Level::Warning), 3u);
    EXPECT_TRUE(log::contains(log::Level::Warning, "StateAnimator on /Door: no parameter 'opne'"));
    EXPECT_TRUE(log::contains(log::Level::Warning, "'Slam'"));
    EXPECT_EQ(anim.currentStateName(), "Closed");

    // The valid track still opens the door; the missing target only warns.
    anim.setBool("open", true);
    engine.runSeconds(1.1);
    EXPECT_EQ(anim.currentStateName(), "Open");
    EXPECT_NEAR(leaf->localEulerAngles().y, 90.0f, 0.01f);
    // The faulty scale track must leave the scale at 1 while the valid rotation track plays.
    EXPECT_EQ(leaf->localScale(), glm::vec3(1.0f));
    EXPECT_TRUE(log::contains(log::Level::Warning, "no object 'Hinge'"));
}

}  // namespace
