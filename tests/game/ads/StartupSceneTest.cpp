/*
 * Loads the startup scene from its asset file, presses its buttons and checks which panels show,
 * what the settings hold and which pages are opened. Each test calls start() first, because
 * shown() and click() look objects up in the loaded scene. A click needs its object to be active
 * in the scene, so pressing a button on a hidden panel fails the test.
 */
#include "AdsFixture.h"
#include "game/core/GameState.h"
#include "game/core/SettingsKeys.h"
#include "platform/ui/Button.h"

namespace game::test {
namespace {

// The shipped first scene, driven through its buttons by path as a player or the
// autopilot would.
class StartupScene : public AdsTest {
protected:
    void start() {
        ASSERT_TRUE(engine.loadSceneFileNow(FURROW_SOURCE_DIR "/assets/scenes/Startup.json", "Startup", 0));
        // One frame after the load lets the scene's components run before a test looks at the
        // panels.
        engine.runFrames(1);
    }
    bool shown(const char* path) {
        auto* o = engine.scene().find(path);
        return o && o->activeInScene();
    }
    bool click(const char* path) {
        auto* o = engine.scene().find(path);
        auto* button = o ? o->getComponent<furrow::ui::Button>() : nullptr;
        // False for an unknown path, an object without a Button, a hidden object or a click the
        // button itself refuses, so ASSERT_TRUE(click(...)) also catches a renamed path.
        return button && o->activeInScene() && button->click();
    }
};

TEST_F(StartupScene, FirstStartTickUntickOkThenTheMenuWithTheAdManagerKept) {
    start();
    EXPECT_TRUE(shown("/Canvas/ConsentUnticked"));
    EXPECT_FALSE(shown("/Canvas/ConsentTicked"));
    EXPECT_FALSE(shown("/Canvas/UserSplash"));
    EXPECT_EQ(engine.settings().getString(keys::GameId), services().config.splashGameId);

    ASSERT_TRUE(click("/Canvas/ConsentUnticked/TickButton"));
    EXPECT_TRUE(shown("/Canvas/ConsentTicked"));
    EXPECT_FALSE(shown("/Canvas/ConsentUnticked"));
    ASSERT_TRUE(click("/Canvas/ConsentTicked/UntickButton"));
    EXPECT_TRUE(shown("/Canvas/ConsentUnticked"));
    ASSERT_TRUE(click("/Canvas/ConsentUnticked/OkButton"));
    EXPECT_EQ(engine.settings().getInt(keys::ConsentAd), 1);
    EXPECT_TRUE(shown("/Canvas/UserSplash"));
    EXPECT_FALSE(shown("/Canvas/ConsentUnticked"));

    // Just over eight seconds, by which time the splash must have handed over to the menu.
    engine.runSeconds(8.1);
    EXPECT_EQ(engine.scene().name(), "MainMenu");
    EXPECT_NE(engine.scene().find("/AdsManager"), nullptr) << "the ad manager survives the load";
    EXPECT_NE(GameState::get().running<AdsManager>().get(), nullptr);
}

TEST_F(StartupScene, TheLinkButtonsOfBothPanelsOpenThePrivacyAndDeveloperPages) {
    start();
    const auto& cfg = services().config;
    ASSERT_TRUE(click("/Canvas/ConsentUnticked/PrivacyButton"));
    ASSERT_TRUE(click("/Canvas/ConsentUnticked/MoreGamesButton"));
    ASSERT_TRUE(click("/Canvas/ConsentUnticked/TickButton"));
    ASSERT_TRUE(click("/Canvas/ConsentTicked/PrivacyButton"));
    ASSERT_TRUE(click("/Canvas/ConsentTicked/MoreGamesButton"));
    // Five clicks but four pages: TickButton swaps the panels and opens nothing. The comparison
    // also fixes the order, privacy before developer page on each panel.
    EXPECT_EQ(services().app().openedUrls(),
              (std::vector<std::string>{cfg.privacyLink, cfg.developerStoreLink, cfg.privacyLink,
                                        cfg.developerStoreLink}));
}

}  // namespace
}  // namespace game::test
