/*
 * Plays the startup scene, in which a controller loads three pictures, asks for consent and then
 * opens the main menu. The stored ConsentAd value decides the path: 1 goes straight to the splash,
 * while an unset value or 0 shows the unticked panel and waits for a button. After consent, an
 * interstitial is shown at about three seconds if there is an ad manager, and the menu opens at
 * about eight. Pictures arrive on their own schedule, so tests wait for them apart from the timed
 * steps.
 */
#include "AdsFixture.h"
#include "game/ads/AdsConsentFirstController.h"
#include "game/core/GameState.h"
#include "game/core/SettingsKeys.h"
#include "platform/render/Texture.h"
#include "platform/ui/Image.h"

namespace game::test {
namespace {

// The manager's entry ends in a comma because the other objects always follow it. The controller
// finds its panels by path, so the object names must match the paths in its fields, and Tick
// starts inactive.
std::string startupScene(bool withManager, const std::string& gameIdFields = "{}") {
    std::string objects;
    if (withManager) objects += R"({"name": "Ads", "components": [{"type": "AdsManager"}]},)";
    objects += R"(
        {"name": "Splash", "components": [{"type": "Image"}]},
        {"name": "Untick", "components": [{"type": "Image"}]},
        {"name": "Tick", "active": false, "components": [{"type": "Image"}]},
        {"name": "Flow", "components": [{"type": "GameId", "fields": )" + gameIdFields + R"(},
            {"type": "AdsConsentFirstController", "fields": {"consentad_untickpanel": "/Untick",
             "consenttad_tickpanel": "/Tick", "UserSplash": "/Splash"}}]})";
    return R"({"objects": [)" + objects + "]}";
}

class StartupConsent : public AdsTest {
protected:
    // May be called again in one test to act out a restart: the scene is replaced while the
    // settings stay. A controller reference from before then no longer belongs to the current
    // scene.
    AdsConsentFirstController& start(bool withManager, const std::string& gameIdFields = "{}") {
        EXPECT_TRUE(loadScene(startupScene(withManager, gameIdFields)));
        engine.runFrames(1);
        auto* flow = engine.scene().find("/Flow")->getComponent<AdsConsentFirstController>();
        EXPECT_NE(flow, nullptr);
        return *flow;
    }
    furrow::SceneObject& object(const char* path) { return *engine.scene().find(path); }
    bool shown(const char* path) { return object(path).activeSelf(); }
    // The static cast does no check at run time, so it relies on the image holding a
    // furrow::Texture. An image without a texture gives null, which the tests use to mean that no
    // picture has arrived.
    std::shared_ptr<furrow::Texture> picture(const char* path) {
        return std::static_pointer_cast<furrow::Texture>(object(path).getComponent<furrow::ui::Image>()->texture);
    }
    bool allPicturesArrived() {
        return pumpUntil([&] { return picture("/Splash") && picture("/Untick") && picture("/Tick"); });
    }
    // The default of -1 tells a value that was never written from the 0 left by a withdrawal.
    int consent() { return engine.settings().getInt(keys::ConsentAd, -1); }
    std::size_t interstitialShows() { return services().adNetwork().callLog().count("call interstitial.show"); }
};

TEST_F(StartupConsent, FirstStartShowsTheUntickedConsentWithItsPicturesAndWaitsForOk) {
    // Begins with a stopped clock to show that the startup sets the time scale back to 1.
    engine.clock().timeScale = 0.0f;
    auto& flow = start(false);
    EXPECT_EQ(engine.settings().getString(keys::GameId), "Furrow");
    EXPECT_TRUE(debugLine("Furrow"));
    EXPECT_EQ(engine.clock().timeScale, 1.0f);
    EXPECT_TRUE(shown("/Untick"));
    EXPECT_FALSE(shown("/Splash"));
    EXPECT_FALSE(shown("/Tick"));
    // "Furrow" is the start of the file name and not a folder, so the first path ends in
    // /FurrowConsentS1.jpg.
    const std::string folder = "file:///" + services().app().streamingAssetsPath().string() + "/Furrow";
    EXPECT_EQ(flow.imagePath1, folder + "ConsentS1.jpg");
    EXPECT_EQ(flow.imagePath2, folder + "ConsentS2.jpg");

    ASSERT_TRUE(allPicturesArrived());
    for (const char* path : {"/Splash", "/Untick", "/Tick"}) {
        EXPECT_EQ(picture(path)->width(), 960) << path;
        EXPECT_EQ(picture(path)->height(), 540) << path;
        EXPECT_TRUE(object(path).getComponent<furrow::ui::Image>()->enabled());
    }
    EXPECT_NE(picture("/Untick"), picture("/Tick"));
    EXPECT_TRUE(shown("/Untick"));
    EXPECT_FALSE(shown("/Splash")) << "the splash picture arriving does not show it";
    // Twelve seconds is well past the eight-second wait, so a countdown started without consent
    // would have opened the menu.
    engine.runSeconds(12.0);
    EXPECT_EQ(engine.scene().name(), "Startup");
    EXPECT_EQ(consent(), -1) << "nothing is written before a button";
}

TEST_F(StartupConsent, TickUntickTickOkGivesConsentAndOpensTheMenuEightSecondsLater) {
    auto& flow = start(true);
    // The interstitial has to be loaded before the timed part, or the show expected at three
    // seconds could be missing for an unrelated reason.
    ASSERT_TRUE(pumpUntil([] { return GameState::get().running<AdsManager>() && GameState::get().running<AdsManager>()->interstitialAd->isLoaded(); }));
    ASSERT_TRUE(allPicturesArrived());
    flow.On_tickbutton();
    EXPECT_TRUE(shown("/Tick"));
    EXPECT_FALSE(shown("/Untick"));
    flow.On_Untickbutton();
    EXPECT_FALSE(shown("/Tick"));
    EXPECT_TRUE(shown("/Untick"));
    ASSERT_TRUE(engine.invoke(flow, "On_tickbutton"));
    ASSERT_TRUE(engine.invoke(flow, "Okbutton"));
    EXPECT_EQ(consent(), 1);
    EXPECT_TRUE(shown("/Splash"));
    EXPECT_FALSE(shown("/Tick"));
    EXPECT_FALSE(shown("/Untick"));

    // The steps bracket both moments, counted from Ok: no ad at 2.9 s, one by 3.1 s, still Startup
    // at 7.9 s and MainMenu by 8.1 s.
    engine.runSeconds(2.9);
    EXPECT_EQ(interstitialShows(), 0u);
    engine.runSeconds(0.2);
    EXPECT_EQ(interstitialShows(), 1u);
    engine.runSeconds(4.8);
    EXPECT_EQ(engine.scene().name(), "Startup");
    engine.runSeconds(0.2);
    EXPECT_EQ(engine.scene().name(), "MainMenu");
    EXPECT_NE(engine.scene().find("/Ads"), nullptr);
}

TEST_F(StartupConsent, LaterStartsSkipTheConsentAndOpenTheMenuAfterEightSeconds) {
    engine.settings().setInt(keys::ConsentAd, 1);
    start(true);
    EXPECT_FALSE(shown("/Untick"));
    EXPECT_TRUE(shown("/Splash"));
    ASSERT_TRUE(pumpUntil([] { return GameState::get().running<AdsManager>() && GameState::get().running<AdsManager>()->interstitialAd->isLoaded(); }, 2s));
    // Frames spent waiting for the load count toward the 8 seconds; measure from the clock.
    const double started = engine.clock().timeSinceLoad;
    // If waiting for the load took 0.5 s, this runs 2.6 s more, so the check still falls 3.1 s
    // after the scene loaded.
    engine.runSeconds(3.1 - started);
    EXPECT_EQ(interstitialShows(), 1u);
    engine.runSeconds(4.8);
    EXPECT_EQ(engine.scene().name(), "Startup");
    engine.runSeconds(0.2);
    EXPECT_EQ(engine.scene().name(), "MainMenu");
}

TEST_F(StartupConsent, WithoutAnAdManagerTheWaitStillOpensTheMenu) {
    engine.settings().setInt(keys::ConsentAd, 1);
    // With no manager there is nothing to show at three seconds, and the wait must carry on past
    // that step.
    start(false);
    engine.runSeconds(7.9);
    EXPECT_EQ(engine.scene().name(), "Startup");
    engine.runSeconds(0.2);
    EXPECT_EQ(engine.scene().name(), "MainMenu");
}

TEST_F(StartupConsent, AnOkBeforeTheConsentPictureArrivesKeepsThePanelHidden) {
    auto& flow = start(false);
    // Pressed right after the start, before the test has waited for any picture, so the pictures
    // land when the panel is already hidden.
    flow.Okbutton();
    ASSERT_TRUE(allPicturesArrived());
    EXPECT_FALSE(shown("/Untick")) << "the picture is set on the hidden panel";
    EXPECT_TRUE(shown("/Splash"));
}

TEST_F(StartupConsent, WithdrawThenRestartShowsTheConsentScreenAgain) {
    engine.settings().setInt(keys::ConsentAd, 1);
    auto& flow = start(false);
    ASSERT_TRUE(engine.invoke(flow, "On_withdraw"));
    EXPECT_EQ(consent(), 0);
    // The stored 0 survives this restart and must lead to the consent panel just as an unset value
    // does.
    start(false);
    EXPECT_TRUE(shown("/Untick"));
    EXPECT_FALSE(shown("/Splash"));
    engine.runSeconds(9.0);
    EXPECT_EQ(engine.scene().name(), "Startup");
    // Fetched again because the second start replaced the scene that the first controller belonged
    // to.
    auto& again = *engine.scene().find("/Flow")->getComponent<AdsConsentFirstController>();
    again.On_consentokMainbutton();
    EXPECT_EQ(consent(), 1);
}

TEST_F(StartupConsent, AMissingPictureIsLoggedAndTheFlowGoesOn) {
    // One picture is removed and the other is overwritten with text, so a file that is absent and
    // one that cannot be decoded are both covered. Each is expected to give a line beginning with
    // "filenotfound".
    std::filesystem::remove(assets_ / "StreamingAssets" / "FurrowConsentS1.jpg");
    std::ofstream(assets_ / "StreamingAssets" / "FurrowConsentS2.jpg", std::ios::trunc) << "not a picture";
    auto& flow = start(false);
    ASSERT_TRUE(pumpUntil([] {
        std::size_t n = 0;
        for (const auto& l : furrow::log::captured()) n += l.text.rfind("filenotfound", 0) == 0;
        return n >= 2;
    }));
    EXPECT_TRUE(furrow::log::contains(furrow::log::Level::Debug, "filenotfound"));
    // The splash file was left intact, so one picture failing must not stop the others from
    // loading.
    ASSERT_TRUE(pumpUntil([&] { return picture("/Splash") != nullptr; }));
    EXPECT_EQ(picture("/Untick"), nullptr) << "the widget keeps what the scene gave it";
    EXPECT_EQ(picture("/Tick"), nullptr);
    flow.Okbutton();
    engine.runSeconds(8.2);
    EXPECT_EQ(engine.scene().name(), "MainMenu");
}

TEST_F(StartupConsent, AGameIdThatCouldLeaveThePictureFolderIsRefused) {
    // The ids cover parent folders, both kinds of slash and a percent-escaped form. The four
    // backslashes become two in the JSON text and one in the id itself.
    for (const char* id : {"../Furrow", "sub/Furrow", "sub\\\\Furrow", "%2e%2e%2fFurrow", ".."}) {
        // Emptied for each id, so that the count of three below does not include refusals from the
        // id before.
        furrow::log::clearCapture();
        auto& flow = start(false, std::string(R"({"gameid": ")") + id + R"("})");
        engine.runFrames(30);
        std::size_t refused = 0;
        for (const auto& l : furrow::log::captured())
            refused += l.level == furrow::log::Level::Debug && l.text.rfind("filenotfound", 0) == 0 &&
                       l.text.find("game id") != std::string::npos;
        // One refusal for each of the three pictures.
        EXPECT_EQ(refused, 3u) << id;
        EXPECT_EQ(picture("/Splash"), nullptr) << id;
        EXPECT_TRUE(flow.imagePath1.empty()) << id;
    }
}

TEST_F(StartupConsent, AnEmptyGameIdReadsNamesWithoutAPrefix) {
    // The test folder's pictures carry the Furrow prefix, so copies without it are made for an
    // empty id to find.
    for (const char* suffix : {"UserSplash.jpg", "ConsentS1.jpg", "ConsentS2.jpg"})
        std::filesystem::copy_file(assets_ / "StreamingAssets" / (std::string("Furrow") + suffix),
                                   assets_ / "StreamingAssets" / suffix);
    auto& flow = start(false, R"({"gameid": ""})");
    EXPECT_EQ(flow.imagePath1, "file:///" + services().app().streamingAssetsPath().string() + "/ConsentS1.jpg");
    EXPECT_TRUE(allPicturesArrived());
}

TEST_F(StartupConsent, LinkButtonsOpenTheConfiguredPages) {
    auto& flow = start(false);
    ASSERT_TRUE(engine.invoke(flow, "OnMoreButtonClicked"));
    ASSERT_TRUE(engine.invoke(flow, "PrivacyOpen"));
    // The More button here opens the developer's store page, not the moreGamesLink that the ad
    // manager's MoreGames opens.
    EXPECT_EQ(services().app().openedUrls(),
              (std::vector<std::string>{services().config.developerStoreLink, services().config.privacyLink}));
}

}  // namespace
}  // namespace game::test
