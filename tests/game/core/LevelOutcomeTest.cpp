/*
 * Drives levels from the mission panel to their result and on to the next scene, reading the
 * outcome from HUD texts, shown panels, the time scale, stored settings and GameState. Settings
 * are written before enter() so that the starting scene sees them; a frame then runs and pressOk()
 * dismisses the mission panel, and until that happens the time scale is 0. A win goes through the
 * manager's LevelEnd, which waits 2 s of game time before the outcome shows it, while tests that
 * need an immediate loss call LevelCompleted on the outcome directly. The last part, a table of
 * panel combinations, checks that nothing restarts the clock while a panel still holds it.
 */
#include "GamePlayFixture.h"
#include "game/core/GameState.h"
#include "game/core/Hulk.h"
#include "platform/audio/AudioSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/LoadingScreen.h"
#include "platform/ui/Slider.h"

using furrow::log::Level;
using game::GameState;
using game::Level_Manager;
using game::test::GamePlayTest;

namespace {

constexpr const char* kWon = "/HUD/Panels/Won";
constexpr const char* kWonExtra = "/HUD/Panels/WonExtra";
constexpr const char* kFailed = "/HUD/Panels/Failed";
constexpr const char* kFailedExtra = "/HUD/Panels/FailedExtra";
constexpr const char* kFailedBanner = "/HUD/Panels/FailedBanner";
constexpr const char* kTimeUp = "/HUD/Panels/Failed/TimeUp";

TEST_F(GamePlayTest, StartHoldsTheGameOnTheMissionPanel) {
    engine.settings().setInt("money", 42);
    engine.settings().setInt("soundStatus", 1);
    // The stored value is matched with its case: "Yes" does not count as rated and is rewritten to
    // "no" when the level starts, whereas the lower-case "yes" written by OnReview_Cick survives a
    // start.
    engine.settings().setString("israted", "Yes");
    ASSERT_TRUE(enter(12, 12));
    engine.runFrames(2);
    EXPECT_EQ(timeScale(), 0.0f);
    EXPECT_TRUE(shown("/HUD/Panels/Start"));
    // The text is compared exactly as the scene holds it, spelling and capitals included, so
    // changing the mission text means changing this string too.
    EXPECT_EQ(text("/HUD/Panels/Start/Objective"), "FInally wait is Over Harvest The Wheat Farm Using Wheat Harvestor");
    // Level index 12 is the thirteenth in the level list.
    EXPECT_EQ(text("/HUD/LevelNumber"), "13");
    EXPECT_EQ(text("/HUD/Panels/Start/LevelNumber"), "13");
    // Amounts are padded to four digits behind the dollar sign, so 42 reads 0042.
    EXPECT_EQ(text("/HUD/Score"), "$ 0042");
    // Finish belongs to the last level, index 29, so it stays hidden at index 12.
    EXPECT_FALSE(shown("/HUD/Panels/Won/Finish"));
    EXPECT_EQ(engine.settings().getString("israted"), "no");
    // A stored soundStatus of 1 leads to a silent listener, so here 1 stands for sound off.
    EXPECT_EQ(furrow::AudioSystem::get().listenerVolume(), 0.0f);
    EXPECT_FLOAT_EQ(outcome().levelTime, 90.0f);

    pressOk();
    EXPECT_FALSE(shown("/HUD/Panels/Start"));
    EXPECT_EQ(timeScale(), 1.0f);
}

TEST_F(GamePlayTest, WithoutMissionTextsNoStartPanelButStillPaused) {
    // The lambda edits the scene document before it is loaded. With no mission texts the panel has
    // nothing to show, yet the level must still start with the clock stopped.
    ASSERT_TRUE(enter(8, 8, [](auto& doc) { outcomeFields(doc)["objectiveTexts"] = nlohmann::json::array(); }));
    engine.runFrames(2);
    EXPECT_FALSE(shown("/HUD/Panels/Start"));
    EXPECT_EQ(timeScale(), 0.0f);
}

TEST_F(GamePlayTest, ClockCountsDownFromTheOkAndTimesOutOnce) {
    ASSERT_TRUE(enter(8, 8));
    engine.runSeconds(5.0);   // the start panel holds the clock
    pressOk();
    engine.runFrames(1);
    // One frame after the OK about 89.98 s are left. The clock drops the fraction, so it already
    // reads 01:29 and not 01:30.
    EXPECT_EQ(text("/HUD/Clock"), "01:29");

    bool sawLastSecond = false;
    int frames = 0;
    // The bound is the 90 s limit at 60 frames a second plus 120 spare frames, 5520 in all, so a
    // clock that never runs out fails the checks below instead of hanging the test.
    while (!shown(kFailed) && frames++ < 90 * 60 + 120) {
        engine.runFrames(1);
        // During the last second the time is above zero but its whole seconds are 0. The display
        // must read 00:00 while the level is still being played.
        if (GameState::get().time > 0.0f && GameState::get().time < 1.0f) {
            sawLastSecond = true;
            EXPECT_EQ(text("/HUD/Clock"), "00:00");
        }
    }
    // Without this the check inside the loop could be skipped unnoticed, for instance if the time
    // jumped from above 1 s straight to the end.
    EXPECT_TRUE(sawLastSecond);
    // The frame run before the loop is not counted. It is a sixtieth of a second, well within the
    // tolerance of 0.1 s.
    EXPECT_NEAR(frames / 60.0, 90.0, 0.1);
    EXPECT_EQ(text("/HUD/Clock"), "00:00");
    EXPECT_TRUE(shown(kFailedExtra));
    EXPECT_TRUE(shown(kFailedBanner));
    EXPECT_FALSE(shown(kWon));
    // The failed panel tells its causes apart: running out of time shows TimeUp and must leave
    // Crashed hidden.
    EXPECT_TRUE(shown(kTimeUp));
    EXPECT_FALSE(shown("/HUD/Panels/Failed/Crashed"));
    EXPECT_TRUE(outcome().levelend);
    EXPECT_EQ(timeScale(), 0.0f);
    EXPECT_TRUE(obj("/HUD/Fader")->getComponent<furrow::ui::Image>()->enabled());
}

// The unlockedlevel setting before and after winning level 0.
struct WinCase {
    int unlockedBefore, unlockedAfter;
};

class WinTest : public GamePlayTest, public ::testing::WithParamInterface<WinCase> {};

// The win itself pays 700, the score of 500 plus the level's reward of 200. The 50 collected on
// the way brings the paid total to 750, and with the 100 already owned the player ends up with
// 850.
TEST_P(WinTest, LevelZeroWonWithScore500Pays700) {
    engine.settings().setInt("money", 100);
    engine.settings().setInt("unlockedlevel", GetParam().unlockedBefore);
    ASSERT_TRUE(enter(0, 0));
    engine.runFrames(1);
    pressOk();
    // An objective's score on the way is part of what the level paid.
    ASSERT_TRUE(engine.invoke(outcome(), "UpdateScore", 50));
    manager().LevelEnd(500, true, -1);
    // The win panel is due 2 s after LevelEnd. Sampling at 1.9 s and again at 2.1 s brackets that
    // moment without depending on an exact frame.
    engine.runSeconds(1.9);
    EXPECT_FALSE(shown(kWon));
    engine.runSeconds(0.2);
    EXPECT_TRUE(shown(kWon));
    EXPECT_TRUE(shown(kWonExtra));
    EXPECT_FALSE(shown(kFailed));
    EXPECT_FALSE(shown(kFailedBanner));
    EXPECT_FALSE(shown(kFailedExtra));
    EXPECT_FALSE(shown("/HUD/Panels/Help"));
    EXPECT_EQ(text("/HUD/Panels/Won/LevelReward"), "$ 0200");
    // LevelScore joins the final score and what was collected on the way, 500 + 50, and leaves out
    // the reward, which has its own line.
    EXPECT_EQ(text("/HUD/Panels/Won/LevelScore"), "$ 0550");
    EXPECT_EQ(text("/HUD/Panels/Won/Paid"), "$ 0750");
    EXPECT_EQ(money(), 850);
    // The statistic counts what was earned, so the 100 owned beforehand is not part of it.
    EXPECT_EQ(engine.settings().getInt("stats.coinsEarned"), 750);
    EXPECT_EQ(text("/HUD/Panels/Won/Coins"), "$ 0850");
    EXPECT_EQ(text("/HUD/Score"), "$ 0850");
    // A score met after the end (Next runs the clock under the loading screen) is not paid.
    ASSERT_TRUE(engine.invoke(outcome(), "UpdateScore", 100));
    EXPECT_EQ(money(), 850);
    EXPECT_EQ(engine.settings().getInt("unlockedlevel"), GetParam().unlockedAfter);
    EXPECT_EQ(timeScale(), 0.0f);
}

// Winning level 0 raises the setting from 1 to 2. A player who already has 5 keeps 5, since
// replaying an early level must not take later ones away.
INSTANTIATE_TEST_SUITE_P(Unlock, WinTest, ::testing::Values(WinCase{1, 2}, WinCase{5, 5}));

// The mission panel is still up here, so coins are added and shown even with the clock stopped: 5
// + 1000 = 1005. The Paid text keeps its 0000 because no win has been paid.
TEST_F(GamePlayTest, UpdateScoreAddsCoinsAndShowsTheTotal) {
    engine.settings().setInt("money", 5);
    ASSERT_TRUE(enter(8, 8));
    engine.runFrames(1);
    ASSERT_TRUE(engine.invoke(outcome(), "UpdateScore", 1000));
    EXPECT_EQ(money(), 1005);
    EXPECT_EQ(text("/HUD/Score"), "$ 1005");
    EXPECT_EQ(text("/HUD/Panels/Won/Paid"), "0000");
}

// The wait before the result runs on game time. The pause comes before LevelEnd, so none of the 5
// s spent paused counts and the full 2 s are still due after the second click.
TEST_F(GamePlayTest, LevelEndWaitIsHeldByAPause) {
    ASSERT_TRUE(enter(0, 0));
    engine.runFrames(1);
    pressOk();
    ASSERT_TRUE(click("/HUD/Controls/PauseButton"));
    manager().LevelEnd(500, true, -1);
    engine.runSeconds(5.0);
    EXPECT_FALSE(shown(kWon));
    ASSERT_TRUE(click("/HUD/Controls/PauseButton"));
    engine.runSeconds(1.9);
    EXPECT_FALSE(shown(kWon));
    engine.runSeconds(0.2);
    EXPECT_TRUE(shown(kWon));
}

// A win asked for under 2 s before the limit: the time-out comes first, and the win
// never pays afterwards, even when play is resumed.
TEST_F(GamePlayTest, LevelEndWaitIsBeatenByTheClock) {
    ASSERT_TRUE(enter(0, 0));
    engine.runFrames(1);
    pressOk();
    engine.runFrames(1);
    while (GameState::get().time > 1.0f) engine.runFrames(1);
    // At most 1 s of the level is left, so the 2 s wait cannot finish before the time-out stops
    // the clock.
    manager().LevelEnd(500, true, -1);
    engine.runSeconds(3.0);
    EXPECT_TRUE(shown(kFailed));
    EXPECT_TRUE(shown(kTimeUp));
    EXPECT_FALSE(shown(kWon));
    EXPECT_EQ(timeScale(), 0.0f);

    // A resume under the result does not set the clock going: the late win stays held.
    outcome().OnResumeClick();
    engine.runSeconds(3.0);
    EXPECT_EQ(timeScale(), 0.0f);
    EXPECT_FALSE(shown(kWon));
    // No money was set up, so a balance of 0 shows that neither the 500 nor the level's reward was
    // paid.
    EXPECT_EQ(money(), 0);
    // Were it let through, the outcome refuses a second ending.
    outcome().LevelCompleted(500, true, -1);
    EXPECT_FALSE(shown(kWon));
    // The refusal is not silent: the second ending leaves a warning in the log.
    EXPECT_TRUE(lineNames(Level::Warning, {"already ended"}));
}

TEST_F(GamePlayTest, PauseRestoresThePreviousScaleAndResumeRestoresOne) {
    ASSERT_TRUE(enter(8, 8));
    // The clip is put in place before the first frame so that the emitter has something to play
    // when the level starts. The isPlaying() checks below depend on it.
    audio().backgroundMusic = game::test::toneClip(5.0f);
    engine.runFrames(1);
    pressOk();
    auto& music = *audio().BGMusic.get()->getComponent<furrow::SoundEmitter>();
    ASSERT_TRUE(music.isPlaying());

    // A scale other than 1 is needed to tell restoring the previous scale from simply setting it
    // to 1.
    engine.clock().timeScale = 0.3f;   // slow motion
    ASSERT_TRUE(click("/HUD/Controls/PauseButton"));
    EXPECT_TRUE(shown("/HUD/Panels/Pause"));
    EXPECT_TRUE(shown("/HUD/Mask"));
    EXPECT_EQ(timeScale(), 0.0f);
    EXPECT_FALSE(music.isPlaying());
    // The same button closes the pause it opened and gives back the 0.3 that was in force before.
    ASSERT_TRUE(click("/HUD/Controls/PauseButton"));
    EXPECT_FALSE(shown("/HUD/Panels/Pause"));
    EXPECT_FALSE(shown("/HUD/Mask"));
    EXPECT_FLOAT_EQ(timeScale(), 0.3f);
    EXPECT_TRUE(music.isPlaying());

    ASSERT_TRUE(click("/HUD/Controls/PauseButton"));
    // Resume differs from the pause button: the scale was 0.3 when this pause began, but Resume
    // sets it to 1.
    ASSERT_TRUE(click("/HUD/Panels/Pause/Resume"));
    EXPECT_FALSE(shown("/HUD/Panels/Pause"));
    EXPECT_EQ(timeScale(), 1.0f);
    EXPECT_TRUE(music.isPlaying());

    ASSERT_TRUE(click("/HUD/Controls/HelpButton"));
    EXPECT_TRUE(shown("/HUD/Panels/Help"));
    EXPECT_TRUE(shown("/HUD/Mask"));
    EXPECT_EQ(timeScale(), 0.0f);
    ASSERT_TRUE(click("/HUD/Panels/Help/Close"));
    EXPECT_FALSE(shown("/HUD/Panels/Help"));
    EXPECT_EQ(timeScale(), 1.0f);

    // The music is still playing at this point, so it is the ending itself that must stop it.
    outcome().LevelCompleted(0, false, 1);
    EXPECT_FALSE(music.isPlaying());
}

// The next-level button at the end of the levels: 28 opens 29; 29 shows Finish
// instead, and Next pressed anyway goes to the main menu.
struct NextCase {
    int level;
    // Whether Next is visible in the won panel. The panel itself need not be open for this,
    // because the test looks before any win.
    bool buttonShown;
    int levelAfter;
    const char* sceneAfter;
};

class NextLevelTest : public GamePlayTest, public ::testing::WithParamInterface<NextCase> {};

TEST_P(NextLevelTest, AdvancesOnlyWhileBelowTheLastLevel) {
    const NextCase& c = GetParam();
    ASSERT_TRUE(enter(c.level, c.level));
    engine.runFrames(1);
    EXPECT_EQ(shown("/HUD/Panels/Won/Next"), c.buttonShown);
    const int loadsBefore = engine.scenesLoaded();
    // The handler is called directly because in the last case the button is hidden, and the way
    // out must work there as well.
    outcome().OnNextCLilck();
    EXPECT_TRUE(shown("/HUD/Loading"));
    // The level was still held by its mission panel. Next has to set the clock going, since the
    // loading bar fills on game time.
    EXPECT_EQ(timeScale(), 1.0f);
    // The new index is stored at the click, before the scene changes, both in GameState and in the
    // settings. At 29 it stays 29.
    EXPECT_EQ(GameState::get().levels, c.levelAfter);
    EXPECT_EQ(engine.settings().getInt("CurrentLevel"), c.levelAfter);
    // Filling the bar takes a little over 2 s, so 600 frames, 10 s, leave ample room while still
    // ending a load that never happens.
    for (int i = 0; i < 600 && engine.scenesLoaded() == loadsBefore; ++i) engine.runFrames(1);
    EXPECT_EQ(engine.scene().name(), c.sceneAfter);
    EXPECT_EQ(furrow::log::count(Level::Error), 0u);
}

INSTANTIATE_TEST_SUITE_P(LastLevels, NextLevelTest,
                         ::testing::Values(NextCase{27, true, 28, "GamePlay"}, NextCase{28, true, 29, "GamePlay"},
                                           NextCase{29, false, 29, "MainMenu"}));

// After the last level's win, Finish stands where Next was and opens the campaign
// panel with the figures of the whole campaign; its button leads to the main menu.
TEST_F(GamePlayTest, TheLastWinLeadsToTheCampaignPanel) {
    engine.settings().setInt("unlockedlevel", 30);
    engine.settings().setInt("stats.coinsEarned", 60000);
    // 3695 s, which is 1:01:35.
    engine.settings().setFloat("stats.playSeconds", 3600.0f + 95.0f);
    ASSERT_TRUE(enter(29, 29));
    engine.runFrames(1);
    pressOk();
    engine.runSeconds(5.0);
    manager().LevelEnd(500, true, -1);
    // The panel comes up after 2 s and stops the clock, so the remaining half second adds nothing
    // to the play time: 3695 + 7 = 3702 s, or 1:01:42.
    engine.runSeconds(2.5);
    ASSERT_TRUE(shown(kWon));
    EXPECT_FALSE(shown("/HUD/Panels/Won/Next"));
    ASSERT_TRUE(click("/HUD/Panels/Won/Finish"));
    engine.runFrames(1);
    EXPECT_FALSE(shown(kWon));
    EXPECT_TRUE(shown("/HUD/Panels/Campaign"));
    // 60000 before plus this win's 500 + 2500; the level's 7 s (5 s and the 2 s before the
    // win panel) added to the 1:01:35 before.
    EXPECT_EQ(text("/HUD/Panels/Campaign/Text"),
              "Levels won: 30 of 30\nCoins earned: $ 63000\nPlay time: 1:01:42");
}

// Fractions of a second are dropped, so 59.9 reads 0:59, and a negative time is shown as 0:00.
// Hours appear only once there are some, as the campaign panel's 1:01:42 shows.
TEST(CampaignSummary, PlayTimeReadsAsAClock) {
    EXPECT_EQ(game::Level_Changer::campaignSummary(3, 30, 900, 59.9), "Levels won: 3 of 30\nCoins earned: $ 0900\nPlay time: 0:59");
    EXPECT_EQ(game::Level_Changer::campaignSummary(0, 30, 0, -4.0), "Levels won: 0 of 30\nCoins earned: $ 0000\nPlay time: 0:00");
}

TEST_F(GamePlayTest, LoadingBarFillsBeforeTheReload) {
    ASSERT_TRUE(enter(3, 3));
    engine.runFrames(1);
    outcome().OnNextCLilck();
    auto* bar = obj("/HUD/Loading/Bar")->getComponent<furrow::ui::Slider>();
    engine.runSeconds(2.0);   // 35 a second: 70 of the 78 needed
    // Finding the same slider object again shows that the scene has not been replaced yet. The
    // pointer belongs to that scene and must not be used after the reload.
    EXPECT_EQ(engine.scene().find("/HUD/Loading/Bar")->getComponent<furrow::ui::Slider>(), bar);
    EXPECT_NEAR(bar->value(), 70.0f, 1.0f);
    // The bar needs about 2.23 s to reach 78, so 2.5 s in total is enough for the reload. The two
    // scenes counted are the one from enter() and this one.
    engine.runSeconds(0.5);
    EXPECT_EQ(engine.scenesLoaded(), 2);
    EXPECT_EQ(GameState::get().levels, 4);
}

TEST_F(GamePlayTest, RestartMainMenuReviewAndLoadLevel) {
    ASSERT_TRUE(enter(8, 8));
    engine.runFrames(1);
    outcome().LevelCompleted(0, false, 1);
    ASSERT_TRUE(click("/HUD/Panels/Failed/Restart"));
    // Restart from the failed panel, LoadLevel and OnMainMenuClick do not wait for a loading bar:
    // the new scene is live after a single frame.
    engine.runFrames(1);
    EXPECT_EQ(engine.scene().name(), "GamePlay");
    EXPECT_EQ(engine.scenesLoaded(), 2);

    engine.runFrames(1);
    outcome().OnReview_Cick();
    EXPECT_EQ(engine.settings().getString("israted"), "yes");
    // LoadLevel takes the level index itself, whatever was being played, and stores it in
    // GameState for the scene it loads.
    outcome().LoadLevel(5);
    engine.runFrames(1);
    EXPECT_EQ(GameState::get().levels, 5);
    EXPECT_EQ(engine.scenesLoaded(), 3);
    EXPECT_EQ(engine.settings().getString("israted"), "yes");   // kept at the next start

    outcome().OnMainMenuClick(0);
    engine.runFrames(1);
    EXPECT_EQ(engine.scene().name(), "MainMenu");
}

// Both handlers leave through the loading screen, which runs on real time: from a
// paused level (the mission panel still up) the next scene is live a frame after it
// has been read.
TEST_F(GamePlayTest, HulkLeavesThroughTheLoadingScreenFromAPausedLevel) {
    for (const char* handler : {"ChangeLevel", "Restart"}) {
        SCOPED_TRACE(handler);
        ASSERT_TRUE(enter(8, 8));
        engine.runFrames(1);
        // Makes sure the level really is paused. With a running clock the test could not show that
        // the loading screen works on real time.
        ASSERT_EQ(engine.clock().timeScale, 0.0f);
        const int loads = engine.scenesLoaded();
        // The component sits on a throwaway object, which disappears with the scene it was created
        // in.
        auto* hulk = engine.scene().createObject("Leave")->addComponent<game::Hulk>();
        ASSERT_TRUE(engine.invoke(*hulk, handler));
        auto* screen = engine.scene().findObjectOfType<furrow::ui::LoadingScreen>();
        ASSERT_NE(screen, nullptr);
        ASSERT_NE(screen->operation(), nullptr);
        // Reading goes on outside the frames, so waiting for it here makes the frame counts below
        // independent of how fast the disk is.
        screen->operation()->waitUntilRead();
        EXPECT_EQ(engine.scenesLoaded(), loads) << "nothing is live before a frame runs";
        engine.runFrames(2);
        EXPECT_EQ(engine.scenesLoaded(), loads + 1);
        // The comparison goes through std::string because two const char pointers would be
        // compared by address.
        EXPECT_EQ(engine.scene().name(), handler == std::string("Restart") ? "GamePlay" : "MainMenu");
        engine.runFrames(1);
        EXPECT_EQ(engine.scene().findObjectOfType<furrow::ui::LoadingScreen>(), nullptr) << "the screen removes itself";
    }
}

}  // namespace

namespace game::test {
namespace {

// What holds the clock: each row opens some panels, then works help or the Pause key,
// and the time scale must stay 0 while anything that stops the game is still up.
struct HoldCase {
    // Becomes the last part of the test's name, so it must be unique within the table and made of
    // letters and digits only.
    const char* name;
    bool outcome;       // a result panel is up (the level was lost)
    bool startPanel;    // the mission panel was never dismissed
    // Each click toggles the help panel, so 2 opens and closes it again.
    int helpClicks;
    int pauseKeys;      // Escape / pad Start taps
    // The last two fields are the expected state after all clicks and taps.
    bool pauseShown;
    float timeScale;
};

class HoldTest : public GamePlayTest, public ::testing::WithParamInterface<HoldCase> {};

TEST_P(HoldTest, TimeStaysStoppedWhileAPanelHoldsIt) {
    const HoldCase& c = GetParam();
    ASSERT_TRUE(enter(8, 8));
    engine.runFrames(1);
    if (!c.startPanel) pressOk();
    // A result comes after the OK, as in play. With this call the level is lost at once, without
    // the 2 s wait of LevelEnd.
    if (c.outcome) outcome().LevelCompleted(0, false, 1);
    for (int i = 0; i < c.helpClicks; ++i) ASSERT_TRUE(click("/HUD/Controls/HelpButton"));
    for (int i = 0; i < c.pauseKeys; ++i) {
        // Press and release each get a frame of their own, so that two taps are seen as two
        // presses and not as one long one.
        engine.input().press("Pause");
        engine.runFrames(1);
        engine.input().release("Pause");
        engine.runFrames(1);
    }
    EXPECT_EQ(shown("/HUD/Panels/Pause"), c.pauseShown);
    EXPECT_FLOAT_EQ(timeScale(), c.timeScale);
}

// The pairs differ in one thing: closing help gives 1 while playing but 0 under a result or the
// mission panel. With help open, one Pause tap closes it and play goes on at 1; the pause panel
// does not open.
INSTANTIATE_TEST_SUITE_P(
    Outcome, HoldTest,
    ::testing::Values(HoldCase{"HelpTwiceUnderAResult", true, false, 2, 0, false, 0.0f},
                      HoldCase{"HelpTwiceOverTheMissionPanel", false, true, 2, 0, false, 0.0f},
                      HoldCase{"HelpTwiceWhilePlaying", false, false, 2, 0, false, 1.0f},
                      HoldCase{"PauseKeyPauses", false, false, 0, 1, true, 0.0f},
                      HoldCase{"PauseKeyTwiceResumes", false, false, 0, 2, false, 1.0f},
                      HoldCase{"PauseKeyClosesHelpFirst", false, false, 1, 1, false, 1.0f},
                      HoldCase{"PauseKeyIgnoredUnderAResult", true, false, 0, 1, false, 0.0f},
                      HoldCase{"PauseKeyIgnoredOverTheMissionPanel", false, true, 0, 1, false, 0.0f}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace game::test
