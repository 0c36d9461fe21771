// The HUD's message slots and counters, the damage tint, the objective banner's timer,
// the fader, the mission panel and the controls layer, as a player would see them.
#include "CoreFixture.h"
#include "game/core/GameState.h"
#include "game/core/ImageFader.h"
#include "game/core/MissionDescription.h"
#include "game/core/MobileControlsUI.h"
#include "game/core/ObjectiveBanner.h"
#include "game/core/vHUDController.h"
#include "platform/audio/Synth.h"

using furrow::log::Level;
using game::vHUDController;
using game::test::CoreTest;

namespace {

// A HUD with two message slots and two counter slots, each a text with an animator
// whose "Animate" starts false.
class HudTest : public CoreTest {
protected:
    // The HUD object stays inactive until its slots are filled, so the controller does not start
    // with empty arrays. The one frame lets it start, and clearing the log afterwards means that
    // tests which count warnings see only their own.
    HudTest() {
        auto* o = engine.scene().createObject("HUD");
        o->setActive(false);
        hud = o->addComponent<vHUDController>();
        for (int i = 0; i < 2; ++i) hud->banners.push_back(makeSlot(o, "Banner" + std::to_string(i)));
        for (int i = 0; i < 2; ++i) hud->counter.push_back(makeSlot(o, "Counter" + std::to_string(i)));
        o->setActive(true);
        engine.runFrames(1);
        furrow::log::clearCapture();
    }

    // The text "start" marks a slot nothing has written to yet, which is how the tests tell a
    // message still pending from one that has arrived. The Message only points at the components;
    // the scene object holds them.
    static vHUDController::Message makeSlot(furrow::SceneObject* parent, const std::string& name) {
        auto* slot = furrow::engine().scene().createObject(name, parent);
        vHUDController::Message m;
        m.msg = slot->addComponent<furrow::ui::Text>();
        m.msg->text = "start";
        auto* anim = slot->addComponent<furrow::StateAnimator>();
        anim->parameters = {{"Animate", false}};
        m.anim = anim;
        return m;
    }

    std::string text(const vHUDController::Message& m) const { return m.msg->text; }
    // This reads the animator's parameter, the request to slide in or out, and not how far any
    // animation has got.
    static bool animatedIn(const vHUDController::Message& m) { return m.anim->getBool("Animate"); }

    vHUDController* hud = nullptr;
};

// The checks at 0.9 and 1.1 seconds bracket the one-second delay. Text and animation both wait for
// it, so the slot must look untouched just before.
TEST_F(HudTest, MessageArrivesOneScaledSecondLater) {
    hud->SetMessage("Mount the plough", 0);
    engine.runSeconds(0.9);
    EXPECT_EQ(text(hud->banners[0]), "start");
    EXPECT_FALSE(animatedIn(hud->banners[0]));
    engine.runSeconds(0.2);
    EXPECT_EQ(text(hud->banners[0]), "Mount the plough");
    EXPECT_TRUE(animatedIn(hud->banners[0]));
    EXPECT_TRUE(hud->banners[0].used);
    EXPECT_FALSE(hud->banners[1].used);
}

// A new message on a used slot first retires the old one at once, without a frame having to run:
// the text turns to "DONE", the slot is animated out and its used flag drops. Counters are cleared
// too, whatever their index, which is why the test fills counter 1 while the message is on banner
// 0.
TEST_F(HudTest, MessageOnAUsedSlotShowsDoneClearsCountersAndWaitsForRunningTime) {
    hud->SetMessage("first", 0);
    hud->ShowCount(0, 3, 10, 1, true);
    engine.runSeconds(1.1);
    ASSERT_TRUE(hud->banners[0].used);
    ASSERT_TRUE(hud->counter[1].used);

    // With the time scale at zero frames still run but scaled time stands still, so the five
    // seconds below must not bring the second message any closer. The full second is counted only
    // after the scale returns to 1.
    engine.clock().timeScale = 0.0f;   // the start panel is up
    hud->SetMessage("second", 0);
    EXPECT_EQ(text(hud->banners[0]), "DONE");
    EXPECT_FALSE(animatedIn(hud->banners[0]));
    EXPECT_FALSE(hud->banners[0].used);
    EXPECT_FALSE(animatedIn(hud->counter[1]));
    EXPECT_FALSE(hud->counter[1].used);

    engine.runSeconds(5.0);
    EXPECT_EQ(text(hud->banners[0]), "DONE");
    engine.clock().timeScale = 1.0f;
    engine.runSeconds(0.9);
    EXPECT_EQ(text(hud->banners[0]), "DONE");
    engine.runSeconds(0.2);
    EXPECT_EQ(text(hud->banners[0]), "second");
    EXPECT_TRUE(animatedIn(hud->banners[0]));
}

// Each pending message needs its own text, slot and timer. "main" is asked for at 0 and "side" at
// 0.5 seconds, so at 1.1 only the first is due, and at 1.6 the second has arrived as well. If the
// two shared one pending entry, the later call would overwrite the earlier.
TEST_F(HudTest, MessagesPendingOnTwoSlotsEachWriteTheirOwn) {
    hud->SetMessage("main", 0);
    engine.runSeconds(0.5);
    hud->SetMessage("side", 1);
    engine.runSeconds(0.6);
    EXPECT_EQ(text(hud->banners[0]), "main");
    EXPECT_EQ(text(hud->banners[1]), "start");
    engine.runSeconds(0.5);
    EXPECT_EQ(text(hud->banners[1]), "side");
}

struct CountCase {
    const char* label;
    int count, total;
    const char* shown;
    bool clearsItself;
};

// HudTest already derives from the test base class, so only the parameter interface is added;
// TestWithParam would bring in that base a second time.
class HudCounter : public HudTest, public ::testing::WithParamInterface<CountCase> {};

// The fourth argument picks the slot, not the first: the call passes 7 there and still fills
// counter 0. A fresh counter is shown and animated in at once, but its text is written a second
// later. A counter that has reached its total then animates out by itself and frees its slot, by
// 2.1 seconds at the latest.
TEST_P(HudCounter, ShowsPaddedCountAndClearsOnceTheTotalIsReached) {
    const auto& c = GetParam();
    auto& slot = hud->counter[0];
    // The slot is hidden first so that the check after the call proves ShowCount activates it.
    slot.anim->object().setActive(false);
    hud->ShowCount(7, c.count, c.total, 0, true);
    EXPECT_TRUE(slot.anim->object().activeSelf());
    EXPECT_TRUE(animatedIn(slot));
    EXPECT_EQ(text(slot), "start");
    engine.runSeconds(1.1);
    EXPECT_EQ(text(slot), c.shown);
    EXPECT_TRUE(animatedIn(slot));
    engine.runSeconds(1.0);
    EXPECT_EQ(animatedIn(slot), !c.clearsItself);
    EXPECT_EQ(slot.used, !c.clearsItself);
}

// Both numbers are padded to two digits. In the overshot case the count is shown as it is,
// "12/05", not cut down to the total, and it still clears, so the test for completion is "at least
// the total" and not "equal to it".
INSTANTIATE_TEST_SUITE_P(Cases, HudCounter,
                         ::testing::Values(CountCase{"Running", 3, 10, "03/10", false},
                                           CountCase{"Reached", 10, 10, "10/10", true},
                                           CountCase{"Overshot", 12, 5, "12/05", true}),
                         [](const auto& info) { return std::string(info.param.label); });

// Only the first call on a free slot waits a second. Once the slot is in use, the text changes
// within the call itself, with no frame in between. Passing false as the last argument likewise
// frees the slot and animates it out at once.
TEST_F(HudTest, CounterInUseUpdatesAtOnceAndHideAnimatesItOut) {
    auto& slot = hud->counter[0];
    hud->ShowCount(0, 1, 4, 0, true);
    engine.runSeconds(1.1);
    hud->ShowCount(0, 2, 4, 0, true);
    EXPECT_EQ(text(slot), "02/04");
    hud->ShowCount(0, 2, 4, 0, false);
    EXPECT_FALSE(slot.used);
    EXPECT_FALSE(animatedIn(slot));
}

// With two slots in each array, 2 is the first index past the end, -1 lies before the start and 5
// is well outside. Each of the three calls must warn exactly once. The run of 1.5 seconds is
// longer than the message delay, so a message wrongly left pending would show up in the banners.
TEST_F(HudTest, IndexOutsideASlotArrayWarnsNamingItAndChangesNothing) {
    hud->SetMessage("lost", 2);
    hud->ClearMessage(-1);
    hud->ShowCount(0, 1, 2, 5, true);
    engine.runSeconds(1.5);
    EXPECT_EQ(furrow::log::count(Level::Warning), 3u);
    EXPECT_TRUE(lineNames(Level::Warning, {"/HUD", "banners", "2"}));
    EXPECT_TRUE(lineNames(Level::Warning, {"banners", "-1"}));
    EXPECT_TRUE(lineNames(Level::Warning, {"counter", "5"}));
    for (const auto& m : hud->banners) EXPECT_EQ(text(m), "start");
}

// The first ShowDamageSprite after EnableDamageSprite sets the flash colour and clears the damaged
// flag; each later call fades the colour one step. The test calls it by hand once per frame,
// because the size of a step comes from that frame's time.
TEST_F(HudTest, DamageTintFlashesThenFadesToTransparentOnScaledTime) {
    auto* tint = engine.scene().createObject("Damage")->addComponent<furrow::ui::Image>();
    tint->setEnabled(false);
    hud->damageImage = tint;
    hud->EnableDamageSprite();
    EXPECT_TRUE(tint->enabled());
    engine.runFrames(1);
    hud->ShowDamageSprite();
    EXPECT_EQ(tint->color, (furrow::Color{1.0f, 0.0f, 0.0f, 0.1f}));
    EXPECT_FALSE(hud->damaged);

    engine.runFrames(1);
    // One step removes 5/60 of what is left, so alpha goes from 0.1 to about 0.0917. Red shrinks
    // by the same factor, since the whole colour fades and not just its alpha.
    hud->ShowDamageSprite();   // factor 5 x 1/60
    EXPECT_NEAR(tint->color.a, 0.1f * (1.0f - 5.0f / 60.0f), 1e-5f);
    EXPECT_NEAR(tint->color.r, 1.0f - 5.0f / 60.0f, 1e-5f);
    for (int i = 0; i < 120; ++i) {
        engine.runFrames(1);
        hud->ShowDamageSprite();
    }
    EXPECT_LT(tint->color.a, 1e-4f);

    // The image is optional, so the call has to cope with a null one.
    hud->damageImage = nullptr;
    hud->ShowDamageSprite();   // nothing to tint
}

// The fields are filled after the controller has started, so its methods must look at them when
// called and not keep copies from start-up.
TEST_F(HudTest, IndicatorsVehicleChoiceCinematicsAndHudSwitch) {
    auto& scene = engine.scene();
    hud->machineReady = scene.createObject("Ready");
    hud->machineMounted = scene.createObject("Mounted");
    for (int i = 0; i < 3; ++i) hud->vehicleSelection.push_back(scene.createObject("Pick" + std::to_string(i)));
    hud->vehicleSprites = {"ui/tractor.png", "ui/truck.png", "ui/harvester.png"};
    auto* change = scene.createObject("Change");
    change->addComponent<furrow::ui::Image>();
    hud->changeVehicle = change;
    auto* bars = scene.createObject("Bars")->addComponent<furrow::StateAnimator>();
    bars->parameters = {{"Animate", false}};
    hud->cinematicsBorder = bars;
    hud->hudCanvasGroup = scene.createObject("Canvas")->addComponent<furrow::ui::CanvasGroup>();

    hud->MachineReady(false);
    hud->MachineMounted(true);
    EXPECT_FALSE(hud->machineReady->activeSelf());
    EXPECT_TRUE(hud->machineMounted->activeSelf());

    // The index chooses both the marker to show and the sprite for the change button: 2 shows
    // Pick2 and sets the third sprite, the harvester.
    hud->VehicleSelection_Pressed(2);
    EXPECT_FALSE(hud->vehicleSelection[0]->activeSelf());
    EXPECT_TRUE(hud->vehicleSelection[2]->activeSelf());
    EXPECT_EQ(change->getComponent<furrow::ui::Image>()->sprite, "ui/harvester.png");
    // 3 is one past the last sprite. The call warns and the button keeps the sprite it had.
    hud->VehicleSelection_Pressed(3);
    EXPECT_TRUE(lineNames(Level::Warning, {"vehicleSprites", "3"}));
    EXPECT_EQ(change->getComponent<furrow::ui::Image>()->sprite, "ui/harvester.png");

    hud->StartCinematics();
    EXPECT_TRUE(bars->getBool("Animate"));
    hud->EndCinematics();
    EXPECT_FALSE(bars->getBool("Animate"));
    // The HUD is hidden through the canvas group's alpha, which goes to 0 and back to 1.
    hud->Disable_Hud();
    EXPECT_EQ(hud->hudCanvasGroup->alpha, 0.0f);
    hud->Enable_Hud();
    EXPECT_EQ(hud->hudCanvasGroup->alpha, 1.0f);
}

// This uses the plain fixture because HudTest would already have created a HUD, and the first
// check needs none. The last load matters most: once a scene without a HUD is running, the
// instance must be null again and not point at the destroyed one.
TEST_F(CoreTest, HudInstanceFollowsTheRunningScene) {
    EXPECT_EQ(vHUDController::instance(), nullptr);
    ASSERT_TRUE(loadScene(R"({"objects": [{"name": "HUD", "components": [{"type": "vHUDController"}]}]})"));
    ASSERT_NE(vHUDController::instance(), nullptr);
    EXPECT_EQ(vHUDController::instance()->object().path(), "/HUD");
    ASSERT_TRUE(loadScene(R"({"objects": [{"name": "Empty"}]})"));
    EXPECT_EQ(vHUDController::instance(), nullptr);
}

// ---- objective banner ----

class BannerTest : public CoreTest {
protected:
    // The panel is hidden before the banner is added, so that each test's own setActive(true) is
    // what starts the click and the timer. The frame at the end lets the audio manager start
    // before the banner asks it for a sound. Without audio, own stays null and must not be used.
    game::ObjectiveBanner* makeBanner(float delay, bool timer, bool withAudio) {
        auto* panel = engine.scene().createObject("ObjectivePanel");
        panel->setActive(false);
        auto* b = panel->addComponent<game::ObjectiveBanner>();
        b->timeDelay = delay;
        b->timerDisable = timer;
        if (withAudio) {
            auto* a = engine.scene().createObject("Audio");
            own = a->addComponent<furrow::SoundEmitter>();
            auto* manager = a->addComponent<game::AudioManager>();
            furrow::synth::Tone t;
            t.seconds = 0.5f;
            // The clip is registered under the name "Button", and as it is the manager's only
            // sound, a playing emitter means the banner has clicked.
            manager->gameSounds.push_back(
                {"Button", std::const_pointer_cast<furrow::AudioClip>(furrow::synth::render(t, "click"))});
            b->audio = manager;
        }
        engine.runFrames(1);
        return b;
    }
    furrow::SoundEmitter* own = nullptr;
};

TEST_F(BannerTest, ShownBannerClicksAndHidesItselfAfterItsDelay) {
    auto* banner = makeBanner(2.0f, true, true);
    auto& panel = banner->object();
    panel.setActive(true);
    EXPECT_TRUE(own->isPlaying());
    engine.runSeconds(1.9);
    EXPECT_TRUE(panel.activeSelf());
    engine.runSeconds(0.2);
    EXPECT_FALSE(panel.activeSelf());

    // Shown again: a fresh timer, held while paused.
    panel.setActive(true);
    // The pause lasts longer than the whole delay, so a timer running on real time would hide the
    // panel here. After it, a full two seconds of scaled time are still needed.
    engine.clock().timeScale = 0.0f;
    engine.runSeconds(5.0);
    EXPECT_TRUE(panel.activeSelf());
    engine.clock().timeScale = 1.0f;
    engine.runSeconds(2.1);
    EXPECT_FALSE(panel.activeSelf());
}

// Even with no delay the banner does not hide inside setActive; it stays up until the next frame
// has run.
TEST_F(BannerTest, ZeroDelayHidesOnTheNextFrame) {
    auto* banner = makeBanner(0.0f, true, false);
    banner->object().setActive(true);
    EXPECT_TRUE(banner->object().activeSelf());
    engine.runFrames(1);
    EXPECT_FALSE(banner->object().activeSelf());
}

// A "soundStatus" of 1 means sound is off. It is stored before the banner is built, so it holds
// whenever it is read. Three seconds is well past the one-second delay, which shows that the delay
// has no effect while timerDisable is false.
TEST_F(BannerTest, TimerOffKeepsTheBannerUpAndSoundSwitchSilencesTheClick) {
    engine.settings().setInt("soundStatus", 1);
    auto* banner = makeBanner(1.0f, false, true);
    banner->object().setActive(true);
    EXPECT_FALSE(own->isPlaying());
    engine.runSeconds(3.0);
    EXPECT_TRUE(banner->object().activeSelf());
}

// ---- fader ----

struct FadeCase {
    const char* label;
    // A pointer to a member function lets one test body run each of the fader's entry points.
    void (game::ImageFader::*fade)();
    const char* state;
};

class FaderTest : public CoreTest, public ::testing::WithParamInterface<FadeCase> {};

// The image starts disabled, so the test shows that the fade itself enables it. Right after the
// call the animator already names the target as its current state while it is still blending out
// of the old one.
TEST_P(FaderTest, ShowsTheImageAndCrossFadesIntoItsState) {
    auto* o = engine.scene().createObject("Fader");
    o->setActive(false);
    auto* image = o->addComponent<furrow::ui::Image>();
    image->setEnabled(false);
    auto* anim = o->addComponent<furrow::StateAnimator>();
    furrow::AnimLayer layer;
    // Idle comes first as the state the fades leave. The others are looked up by exact name, and
    // the dotted one is a single full name, not a nested layer.
    for (const char* name : {"Idle", "FadeIn", "FadeOut", "FadeInOut.FadeIn"}) {
        furrow::AnimState s;
        s.name = name;
        s.duration = 1.0f;
        layer.states.push_back(s);
    }
    anim->layers = {layer};
    auto* fader = o->addComponent<game::ImageFader>();
    fader->img = image;
    fader->anim = anim;
    o->setActive(true);
    engine.runFrames(1);

    (fader->*GetParam().fade)();
    EXPECT_TRUE(image->enabled());
    EXPECT_EQ(anim->currentStateName(0), GetParam().state);
    EXPECT_TRUE(anim->isFading(0));
    engine.runSeconds(0.2);   // a tenth of Idle's second
    EXPECT_FALSE(anim->isFading(0));
}

// The last two cases are different methods that must reach the same state.
INSTANTIATE_TEST_SUITE_P(Cases, FaderTest,
                         ::testing::Values(FadeCase{"In", &game::ImageFader::StartFadeIn, "FadeIn"},
                                           FadeCase{"Out", &game::ImageFader::StartFadeOut, "FadeOut"},
                                           FadeCase{"InOut", &game::ImageFader::StartFadeIn_Out, "FadeInOut.FadeIn"},
                                           FadeCase{"ManagerName", &game::ImageFader::FadeInOut, "FadeInOut.FadeIn"}),
                         [](const auto& info) { return std::string(info.param.label); });

// ---- mission panel ----

TEST_F(CoreTest, MissionPanelShowsTheLevelTextAndRewardAndNothingOutsideTheTable) {
    // The panel is built while inactive so that its text fields are set before it starts. It picks
    // up a changed level within one frame, so the test only sets the level and runs a frame.
    // Rewards are padded to four digits: 600 becomes "$ 0600".
    auto* o = engine.scene().createObject("StartPanel");
    o->setActive(false);
    auto* panel = o->addComponent<game::MissionDescription>();
    auto* objective = engine.scene().createObject("Objective")->addComponent<furrow::ui::Text>();
    auto* reward = engine.scene().createObject("Reward")->addComponent<furrow::ui::Text>();
    panel->ObjectiveTextFields = objective;
    panel->reward = reward;
    o->setActive(true);

    game::GameState::get().levels = 5;
    engine.runFrames(1);
    EXPECT_EQ(objective->text, "Welcome To Village Now let's Drive Machine And Store ");
    EXPECT_EQ(reward->text, "$ 0600");
    game::GameState::get().levels = 29;
    engine.runFrames(1);
    EXPECT_EQ(reward->text, "$ 2500");
    // Level 29 is the last one with an entry. 30 lies just past it and must blank both fields, not
    // leave level 29's text standing.
    game::GameState::get().levels = 30;
    engine.runFrames(1);
    EXPECT_EQ(objective->text, "");
    EXPECT_EQ(reward->text, "");
}

// ---- controls layer ----

TEST_F(CoreTest, ControlsLayerSwapsTheAttackIconByExactNameAndHidesControls) {
    auto& scene = engine.scene();
    auto* controls = scene.createObject("Controls")->addComponent<game::MobileControlsUI>();
    controls->joystick = scene.createObject("Joystick");
    controls->touchPad = scene.createObject("TouchPad");
    controls->attack1 = scene.createObject("Attack1");
    controls->attack2 = scene.createObject("Attack2");
    auto* icon = scene.createObject("Icon", controls->attack1.get())->addComponent<furrow::ui::Image>();

    // The table is still empty. A name without a match falls back to entry 0, and as there is
    // none, the call has to warn instead of reading it.
    controls->ChangeAttackButtonImage("Spray");
    EXPECT_TRUE(lineNames(Level::Warning, {"attacksIcons", "0"}));

    // "Spray" is listed twice to show that the first match wins: ui/spray.png and never
    // ui/late.png.
    controls->attacksIcons = {{"Plough", "ui/plough.png"}, {"Spray", "ui/spray.png"}, {"Spray", "ui/late.png"}};
    controls->ChangeAttackButtonImage("Spray");
    EXPECT_EQ(icon->sprite, "ui/spray.png");
    // Names are compared with case, so "spray" matches nothing and falls back to entry 0, the
    // plough. The icon held the spray picture before, so the change is visible.
    controls->ChangeAttackButtonImage("spray");
    EXPECT_EQ(icon->sprite, "ui/plough.png");

    controls->DisableAllControls();
    EXPECT_FALSE(controls->joystick->activeSelf());
    EXPECT_FALSE(controls->attack1->activeSelf());
    EXPECT_FALSE(controls->attack2->activeSelf());
    // The touch pad is the exception: hiding the controls leaves it active.
    EXPECT_TRUE(controls->touchPad->activeSelf());
}

}  // namespace
