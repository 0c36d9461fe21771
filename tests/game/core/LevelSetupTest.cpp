/*
 * Checks what the level manager does to the GamePlay scene: choosing environment, vehicle, spawn
 * point and camera, running the objective and tutorial banners, opening the developer link and
 * sending messages to other components. Tests load the scene with enter(), sometimes after editing
 * the manager's arrays in the scene document, then call the manager and look at the objects and
 * the captured log. Bad scene data is expected to give warnings that name the array and the index,
 * while the rest of the setup goes on. Banner tests press OK first, because typing and waits need
 * a running clock. A small probe component stands at the receiving end of the messages.
 */
#include <algorithm>
#include <set>
#include <vector>

#include "GamePlayFixture.h"
#include "game/core/ExternalLinks.h"
#include "game/core/GameState.h"
#include "platform/physics/Body.h"
#include "platform/system/AppControl.h"
#include "platform/ui/WidgetRect.h"
#include "platform/vehicle/FollowCamera.h"
#include "platform/vehicle/VehicleController.h"

using furrow::log::Level;
using game::GameState;
using game::Level_Manager;
using game::test::GamePlayTest;

namespace {

// The scene has five vehicles, numbered 0 to 4.
std::string vehiclePath(int i) { return "/Vehicles/Vehicle" + std::to_string(i); }

TEST_F(GamePlayTest, SceneLoadsAndRunsWithoutErrorsOrWarnings) {
    ASSERT_TRUE(enter(8, 8));
    // These frames run with the mission panel up, and the second after the OK runs in play, so
    // both states are covered.
    engine.runFrames(3);
    pressOk();
    engine.runSeconds(1.0);
    EXPECT_EQ(furrow::log::count(Level::Error), 0u);
    EXPECT_EQ(furrow::log::count(Level::Warning), 0u);
    // The counts above only tell that something was logged. This repeats the text of each
    // offending line in the test's output.
    for (const auto& line : furrow::log::captured())
        if (line.level >= Level::Warning) ADD_FAILURE() << line.text;
}

TEST_F(GamePlayTest, LevelBeyondTheTableShowsTheEnvironmentButPlacesNoVehicle) {
    // Levels end at index 29, so 30 is the first one without a setup.
    ASSERT_TRUE(enter(0, 30));
    engine.runFrames(1);
    EXPECT_TRUE(shown("/Environments/Farm"));
    EXPECT_FALSE(shown("/Environments/Village"));
    EXPECT_FALSE(shown(vehiclePath(0)));
    for (int i = 1; i < 5; ++i) EXPECT_TRUE(shown(vehiclePath(i)));
    // With no setup to apply there is no player, and vehicle 3 still stands where the scene put
    // it. This is a permitted state, so nothing is logged.
    EXPECT_EQ(manager().player.get(), nullptr);
    EXPECT_EQ(obj(vehiclePath(3))->position(), glm::vec3(12, 0, -20));
    EXPECT_EQ(furrow::log::count(Level::Warning), 0u);
}

// With five vehicles the index goes from 3 to 4 and then back to 0, and only the vehicle at the
// current index is shown.
TEST_F(GamePlayTest, CyclingVehiclesWrapsAndAloneStaysOnZero) {
    ASSERT_TRUE(enter(8, 8));
    GameState::get().vehicle = 3;
    manager().CycleVehicles();
    EXPECT_EQ(GameState::get().vehicle, 4);
    manager().CycleVehicles();
    EXPECT_EQ(GameState::get().vehicle, 0);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(shown(vehiclePath(i)), i == 0);

    // With a single entry the next index wraps straight back to 0. Entry 0 is now Vehicle2, which
    // shows that the index counts places in the array and not the numbers in the names.
    ASSERT_TRUE(enter(8, 8, [](auto& doc) { managerFields(doc)["playerVehicles"] = {"/Vehicles/Vehicle2"}; }));
    manager().CycleVehicles();
    EXPECT_EQ(GameState::get().vehicle, 0);
    EXPECT_TRUE(shown(vehiclePath(2)));
}

// Short scene arrays: each bad index is reported by array and index; the rest applies.
TEST_F(GamePlayTest, ShortArraysAreReportedAndTheRestOfTheSetupApplies) {
    // The arrays are left with two vehicles, one spawn point, no tools, one environment and no
    // banner UI, so the indices this level asks for lie beyond the ends.
    ASSERT_TRUE(enter(8, 9, [](auto& doc) {
        auto& f = managerFields(doc);
        f["playerVehicles"] = {"/Vehicles/Vehicle0", "/Vehicles/Vehicle1"};
        f["playerpos_Level"] = {"/SpawnPoints/Spawn00"};
        f["tools_check"] = nlohmann::json::array();
        // json::array: a braced single json value is a copy under clang, an array under gcc.
        f["env_Objects"] = nlohmann::json::array({f["env_Objects"][0]});
        f["playerUI"] = nlohmann::json::array();
    }));
    engine.runFrames(1);
    // Level 9: hide 3, player 0 at spawn 13, far camera, prop 3.
    EXPECT_TRUE(lineNames(Level::Warning, {"playerVehicles", "3"}));
    EXPECT_TRUE(lineNames(Level::Warning, {"playerpos_Level", "13"}));
    EXPECT_TRUE(lineNames(Level::Warning, {"tools_check", "3"}));
    EXPECT_TRUE(lineNames(Level::Warning, {"env_Objects", "8"}));
    // Index 3, the vehicle to hide, is missing, but player 0 exists and must still be chosen, even
    // though its spawn point 13 is missing too.
    EXPECT_EQ(manager().player.get(), obj(vehiclePath(0)));
    EXPECT_TRUE(shown(vehiclePath(0)));
    EXPECT_EQ(obj(vehiclePath(0))->position(), glm::vec3(0, 0, -20));   // not moved
    EXPECT_FLOAT_EQ(obj("/CameraRig")->getComponent<furrow::FollowCamera>()->distance, 14.3f);

    // Drops the setup warnings, so that the checks below see only what the banner call and the
    // machine switch report.
    furrow::log::clearCapture();
    manager().ShowUI_Banners("Go", std::nullopt, std::nullopt);
    EXPECT_TRUE(lineNames(Level::Warning, {"playerUI", "0"}));
    EXPECT_TRUE(shown("/HUD/ObjectiveBanner"));
    // With no vehicle taking the controls the switch falls back on "vehicle".
    for (auto& v : manager().playerVehicles)
        if (auto* c = v ? v->getComponent<furrow::VehicleController>() : nullptr) c->acceptsInput = false;
    // Any index past the two remaining vehicles would do. The fallback must report it rather than
    // read beyond the array.
    GameState::get().vehicle = 7;
    manager().ActivateMachine();
    EXPECT_TRUE(lineNames(Level::Warning, {"playerVehicles", "7"}));
    EXPECT_EQ(furrow::log::count(Level::Error), 0u);
}

// ---- banners ----

struct BannerCase {
    const char* name;
    // nullopt leaves a part out, which is not the same as an empty string: an empty objective
    // still opens its banner and waits. The message is not checked as text; giving one makes the
    // banners clear at the end.
    std::optional<std::string> obj, tutorial, message;
    // One look at the HUD. Looks must be listed in rising time, since the test runs only the
    // difference from the one before.
    struct At {
        double seconds;   // since the call
        bool objective, tutorialShown, controls, updated;
    };
    std::vector<At> timeline;
};

class BannerSequenceTest : public GamePlayTest, public ::testing::WithParamInterface<BannerCase> {};

TEST_P(BannerSequenceTest, PanelsFollowTheTypingAndTheWaits) {
    const BannerCase& c = GetParam();
    ASSERT_TRUE(enter(8, 8));
    engine.runFrames(1);
    pressOk();
    manager().ShowUI_Banners(c.obj, c.tutorial, c.message);
    double now = 0.0;
    // For "Go" typing takes 2 x 0.09 = 0.18 s, so the tutorial is due at 3.18 s and the clearing
    // at 5.18 s. The looks at 3.1 and 3.3 s and at 5.1 and 5.3 s fall on either side of these
    // moments.
    for (const auto& at : c.timeline) {
        engine.runSeconds(at.seconds - now);
        now = at.seconds;
        SCOPED_TRACE("at " + std::to_string(at.seconds) + " s");
        EXPECT_EQ(shown("/HUD/ObjectiveBanner"), at.objective);
        EXPECT_EQ(shown("/HUD/TutorialBanner"), at.tutorialShown);
        // The controls are hidden while the objective banner is up and come back with the
        // tutorial, so that the player can try what it says.
        EXPECT_EQ(shown("/HUD/Controls"), at.controls);
        // Turns true when the sequence has finished, which does not mean the banners are gone:
        // without a message the last one stays up.
        EXPECT_EQ(manager().UI_updated, at.updated);
    }
}

// Typing takes 0.09 s a character; then 3 s before a tutorial, 2 s before the clearing.
INSTANTIATE_TEST_SUITE_P(
    Sequences, BannerSequenceTest,
    ::testing::Values(
        BannerCase{"Nothing", std::nullopt, std::nullopt, std::nullopt, {{0.0, false, false, true, true}}},
        BannerCase{"ObjectiveTutorialMessage", "Go", "Steer", "done",
                   {{0.1, true, false, false, false}, {3.1, true, false, false, false},
                    {3.3, false, true, true, false}, {5.1, false, true, true, false},
                    {5.3, false, false, true, true}}},
        BannerCase{"ObjectiveThenClear", "Go", std::nullopt, "done",
                   {{2.1, true, false, false, false}, {2.3, false, false, true, true}}},
        BannerCase{"ObjectiveStays", "Go", std::nullopt, std::nullopt,
                   {{0.1, true, false, false, false}, {0.3, true, false, false, true}, {10.0, true, false, false, true}}},
        BannerCase{"EmptyObjectiveStillWaits", "", "Steer", std::nullopt,
                   {{0.0, true, false, false, false}, {2.9, true, false, false, false}, {3.1, false, true, true, true}}},
        BannerCase{"TutorialThenClear", std::nullopt, "Steer", "done",
                   {{0.0, false, true, true, false}, {1.9, false, true, true, false}, {2.1, false, false, true, true}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GamePlayTest, BannerTextIsTypedAndTheTutorialTextShown) {
    ASSERT_TRUE(enter(8, 8));
    engine.runFrames(1);
    pressOk();
    manager().ShowUI_Banners("Go", "Steer", std::nullopt);
    // The first character appears within the call itself, before any frame has run; the second
    // follows 0.09 s later.
    EXPECT_EQ(text("/HUD/ObjectiveBanner/Text"), "G");
    engine.runSeconds(0.1);
    EXPECT_EQ(text("/HUD/ObjectiveBanner/Text"), "Go");
    engine.runSeconds(3.2);
    EXPECT_EQ(text("/HUD/TutorialBanner/Text"), "Steer");
    engine.runSeconds(10.0);
    EXPECT_TRUE(shown("/HUD/TutorialBanner"));   // no message: it stays up
}

// The banner sounds, each told apart by giving only that effect a clip.
TEST_F(GamePlayTest, TypingSoundsPerCharacterAndTaskCompleteOnlyAfterAFinishedSequence) {
    ASSERT_TRUE(enter(8, 8));
    engine.runFrames(1);
    pressOk();
    auto clip = game::test::toneClip(0.2f);
    auto* own = obj("/Managers/Audio")->getComponent<furrow::SoundEmitter>();
    // Replacing the whole list leaves one effect with a clip, so a playing emitter can only mean
    // that effect. Stopping it first removes what an earlier step left sounding.
    auto soundsOnly = [&](const char* name) { audio().gameSounds.assign(1, {name, clip}); own->Stop(); };

    soundsOnly("Typing");
    manager().ShowUI_Banners("", "Steer", std::nullopt);
    EXPECT_FALSE(own->isPlaying());   // an empty objective types nothing
    // This call comes while the previous sequence is still waiting, and it takes over from it.
    manager().ShowUI_Banners("a", std::nullopt, std::nullopt);
    EXPECT_TRUE(own->isPlaying());
    engine.runSeconds(0.2);
    // The task sound depends on the sequence before having finished, so this must hold before the
    // next step means anything.
    ASSERT_TRUE(manager().UI_updated);

    soundsOnly("TaskComplete");
    manager().ShowUI_Banners("Go", std::nullopt, "done");   // the previous one had finished
    EXPECT_TRUE(own->isPlaying());
    // Without this stop the sound from the call above would still be playing and hide the result
    // of the next one.
    own->Stop();
    manager().ShowUI_Banners("Go", std::nullopt, "done");   // the previous one still runs
    EXPECT_FALSE(own->isPlaying());
}

TEST_F(GamePlayTest, BoundBannerOverloadsReachTheSequence) {
    ASSERT_TRUE(enter(8, 8));
    engine.runFrames(1);
    pressOk();
    // Calling by name through the base type follows the bound methods. One argument is taken as
    // the objective; none at all clears the banners and counts as finished.
    furrow::Component& m = manager();
    ASSERT_TRUE(engine.invoke(m, "ShowUI_Banners", "Hi"));
    EXPECT_TRUE(shown("/HUD/ObjectiveBanner"));
    ASSERT_TRUE(engine.invoke(m, "ShowUI_Banners"));
    EXPECT_FALSE(shown("/HUD/ObjectiveBanner"));
    EXPECT_TRUE(manager().UI_updated);
}

TEST_F(GamePlayTest, MoreAppsOpensTheConfiguredLink) {
    ASSERT_TRUE(enter(8, 8));
    ASSERT_TRUE(engine.invoke(manager(), "moreapps"));
    EXPECT_EQ(game::links::appControl().openedUrls(),
              std::vector<std::string>{*game::links::configured("developerPage")});

    // Removing the file takes effect on the very next call, so the link is looked up at each call
    // and not kept from the first.
    std::filesystem::remove(assets_ / "config" / "links.json");
    furrow::log::clearCapture();
    manager().moreapps();
    EXPECT_TRUE(lineNames(Level::Warning, {"links.json", "developerPage"}));
    // Still the one address from the first call: a missing link opens nothing.
    EXPECT_EQ(game::links::appControl().openedUrls().size(), 1u);
}


// ---- messages to the scene's receivers ----

// Stands in for the behaviours that answer the manager's messages.
class LevelProbe : public furrow::Behaviour {
public:
    static constexpr const char* kTypeName = "LevelProbe";
    // Messages find their receivers by method name, so the strings must match what the manager
    // sends.
    static void bind(furrow::Binder<LevelProbe>& b) {
        b.method("Show", &LevelProbe::Show)
         .method("ChangeMachineStatus", &LevelProbe::ChangeMachineStatus)
         .method("ResetCamToForward", &LevelProbe::ResetCamToForward);
    }
    void Show(int damage) { shownDamage = damage; }
    void ChangeMachineStatus() { ++machineSwitches; }
    void ResetCamToForward() { ++cameraResets; }
    // -1 means that Show was never called, which keeps it apart from a damage of 0.
    int shownDamage = -1, machineSwitches = 0, cameraResets = 0;
};

TEST_F(GamePlayTest, MachineSwitchAndCameraResetReachTheirReceivers) {
    ASSERT_TRUE(enter(8, 8));
    engine.runFrames(1);
    manager().ResetCamera();   // no camera controller: nothing to reach, nothing reported
    EXPECT_EQ(furrow::log::count(Level::Error), 0u);
    // The switch reaches the vehicle that takes the controls, whatever "vehicle" says.
    furrow::SceneObject* driven = manager().drivenVehicle();
    ASSERT_TRUE(driven);
    ASSERT_TRUE(driven->getComponent<furrow::VehicleController>()->acceptsInput);
    // The probes are added after the first ResetCamera(), so that call is not in the counts and
    // exactly 1 is expected below.
    auto* machine = driven->addComponent<LevelProbe>();
    auto* camera = obj("/CameraRig/Camera")->addComponent<LevelProbe>();
    // Points the stored index at another vehicle, so that a switch following the index would miss
    // the probe.
    GameState::get().vehicle = 2;
    manager().ActivateMachine();
    manager().ResetCamera();
    EXPECT_EQ(machine->machineSwitches, 1);
    EXPECT_EQ(camera->cameraResets, 1);
}

TEST_F(GamePlayTest, DamageNumberAppearsWhereTheHitIsOnScreen) {
    ASSERT_TRUE(enter(8, 8));
    engine.runFrames(1);
    furrow::SceneObject* hitpoint = engine.scene().createObject("Hitpoint");
    hitpoint->addComponent<furrow::ui::WidgetRect>();
    hitpoint->addComponent<LevelProbe>();
    // The template has to be set before Load_CanvasTemplates(), which puts the one to copy under
    // the damage layer and keeps it inactive.
    manager().hitpoint_Canvas = hitpoint;
    manager().Load_CanvasTemplates();
    furrow::SceneObject* original = manager()._hitpoint_Canvas.get();
    ASSERT_NE(original, nullptr);
    EXPECT_EQ(original->parent(), obj("/HUD/DamageLayer"));
    EXPECT_FALSE(original->activeSelf());

    const auto& eye = obj("/CameraRig/Camera");
    // A point straight ahead along the camera's view falls on the middle of the screen at any
    // distance, so the expected position needs no projection arithmetic.
    manager().ShowDamageOnCanvas(25, eye->position() + eye->forward() * 10.0f);
    // The inactive original and one copy.
    ASSERT_EQ(obj("/HUD/DamageLayer")->childCount(), 2u);
    furrow::SceneObject* copy = obj("/HUD/DamageLayer")->child(1);
    EXPECT_TRUE(copy->activeSelf());
    EXPECT_EQ(copy->getComponent<LevelProbe>()->shownDamage, 25);
    // The middle of the screen is the middle of the centred layer.
    const glm::vec2 at = furrow::ui::findWidgetRect(*copy)->localPosition();
    EXPECT_NEAR(at.x, 0.0f, 0.5f);
    EXPECT_NEAR(at.y, 0.0f, 0.5f);

    // A point behind the camera has no place on the screen, so no copy is made and the count stays
    // at 2.
    manager().ShowDamageOnCanvas(30, eye->position() - eye->forward() * 10.0f);   // behind the camera
    EXPECT_EQ(obj("/HUD/DamageLayer")->childCount(), 2u);
}

}  // namespace
