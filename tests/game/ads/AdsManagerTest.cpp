/*
 * Starts an AdsManager from a small JSON scene and checks what it asks of the ad and video
 * networks, which debug lines it writes and what its ad references hold. The tests begin with
 * startManager, then call the manager directly or by name and read the networks' call logs.
 * Results come back from a worker thread through an executor, so a test settles after a call
 * before it looks at the outcome. The logs also hold the calls made at start, so one step's calls
 * are found by comparing counts.
 */
#include <optional>

#include "AdsFixture.h"
#include "game/core/GameState.h"

namespace game::test {
namespace {

using furrow::BannerSize;
using furrow::ScreenAnchor;
using furrow::log::Level;

// The fields text is pasted into the JSON unescaped, so it must itself be a valid JSON object,
// such as {"isTestAds": true}. The closing text ends the component, its list, the object, the
// object list and the root, in that order.
std::string managerScene(const std::string& fields = "{}") {
    return R"({"objects": [{"name": "Ads", "components": [{"type": "AdsManager", "fields": )" + fields + "}]}]}";
}

class AdsManagerTest : public AdsTest {
protected:
    // Network settings and reachability have to be set before this call, because the manager
    // initialises and loads its ads during the start. The result comes from GameState and not from
    // the scene, so it is the registered manager that the tests drive.
    AdsManager& startManager(const std::string& fields = "{}") {
        EXPECT_TRUE(loadScene(managerScene(fields)));
        engine.runFrames(1);
        settle();
        EXPECT_NE(GameState::get().running<AdsManager>().get(), nullptr);
        return *GameState::get().running<AdsManager>();
    }
    // The log is never cleared here, so it includes what the start asked for. A test that cares
    // about one step saves a count or the number of lines first.
    const furrow::CallLog& adCalls() { return services().adNetwork().callLog(); }
    const furrow::CallLog& videoCalls() { return services().videoNetwork().callLog(); }
};

TEST_F(AdsManagerTest, OnlineStartLoadsEverythingOnceWithTheChosenUnitsAndWritesItsLines) {
    // One ready and one unready adapter make both wordings of the adapter line appear. They are
    // set before the start, which is when the adapter states are reported.
    services().adNetworkSettings.adapters = {{"Main", furrow::AdapterReadiness::Ready},
                                             {"Extra", furrow::AdapterReadiness::NotReady}};
    auto& m = startManager(R"({"isTestAds": true})");
    const auto& cfg = services().config;
    EXPECT_TRUE(m.isInitialized);
    EXPECT_EQ(adCalls().count("call initialize"), 2u);
    EXPECT_TRUE(adCalls().contains("call interstitial.create unit=" + cfg.testUnits.interstitial));
    // Unit, keywords and extras are matched as one piece of text, so a change in their order or
    // spacing fails here too.
    EXPECT_TRUE(adCalls().contains("call rewarded.load unit=" + cfg.testUnits.rewardedInterstitial +
                                   " keywords=[kerno-pexa-sample] extras={color_bg:9B30FF}"));
    EXPECT_TRUE(adCalls().contains("call setPauseAppWhileFullScreen true"));
    // The video network gets the same game id with test ads on or off. Only testMode tells the two
    // apart, unlike the ad units, which switch from units to testUnits.
    EXPECT_TRUE(videoCalls().contains("call initialize gameId=" + cfg.units.videoGameId + " testMode=true"));
    // The game id also serves as the name of the placement loaded at start.
    EXPECT_TRUE(videoCalls().contains("call load placement=" + cfg.units.videoGameId));
    EXPECT_EQ(m.bannerView, nullptr) << "no default banner unless configured";
    ASSERT_NE(m.bannerViewMediumRectangle, nullptr);
    EXPECT_EQ(m.bannerViewMediumRectangle->size(), BannerSize::mediumRectangle());
    // BottomLeft is what the manager uses when the scene gives no NativeAdsPosition; the next test
    // sets TopRight.
    EXPECT_EQ(m.bannerViewMediumRectangle->position(), ScreenAnchor::BottomLeft);
    EXPECT_EQ(m.bannerViewMediumRectangle->unitId(), cfg.testUnits.mediumRectangle);
    EXPECT_TRUE(m.bannerViewMediumRectangle->isLoaded());
    EXPECT_FALSE(m.bannerViewMediumRectangle->isVisible()) << "loaded hidden";
    EXPECT_TRUE(engine.keepScreenAwake()) << "the window reads the engine's flag";

    EXPECT_TRUE(debugLine("HandleAdLoaded event received"));
    EXPECT_TRUE(debugLine("RewardedInterstitialAd loaded"));
    EXPECT_TRUE(debugLine("MediumBanner:Loaded"));
    EXPECT_TRUE(debugLine("Adapter: Main is initialized."));
    EXPECT_TRUE(debugLine("Adapter: Extra not ready."));
    EXPECT_EQ(countDebug("Adapter: Main is initialized."), 1u) << "only the second initialise writes lines";
}

TEST_F(AdsManagerTest, ProductionUnitsAndTheDefaultBannerWhenConfigured) {
    // Leaving out isTestAds selects the production units. NativeAdsPosition moves only the medium
    // rectangle, while the default banner stays at the top in full width.
    auto& m = startManager(R"({"ShowDefaultBanner": true, "NativeAdsPosition": "TopRight"})");
    const auto& cfg = services().config;
    EXPECT_TRUE(adCalls().contains("call interstitial.create unit=" + cfg.units.interstitial));
    ASSERT_NE(m.bannerView, nullptr);
    EXPECT_EQ(m.bannerView->unitId(), cfg.units.banner);
    EXPECT_EQ(m.bannerView->size(), BannerSize::fullWidth());
    EXPECT_EQ(m.bannerView->position(), ScreenAnchor::Top);
    EXPECT_TRUE(m.bannerView->isVisible());
    EXPECT_EQ(m.bannerViewMediumRectangle->position(), ScreenAnchor::TopRight);
    EXPECT_TRUE(videoCalls().contains("testMode=false"));
}

TEST_F(AdsManagerTest, OfflineStartInitialisesNothingAndSkipsEveryLaterShowEvenOnceOnline) {
    // Reachability is forced off before the scene loads, so the manager finds no network when it
    // starts.
    furrow::reachability().force(false);
    auto& m = startManager(R"({"ShowDefaultBanner": true})");
    EXPECT_FALSE(m.isInitialized);
    // An offline manager still registers itself, which startManager relies on to return it.
    EXPECT_EQ(GameState::get().running<AdsManager>().get(), &m);

    // The network is back from here on, so the calls below are held back by the missed
    // initialisation and not by the reachability check.
    furrow::reachability().force(true);
    m.ShowBanner("TopLeft");
    m.ShowMediumRectangle();
    m.ShowInterstitialAd();
    m.ShowInterstitialKernoAds();
    m.ShowRewardedInterstitialAd(3);
    m.ShowRewardedInterstitialAd("reward Type", 3);
    m.ShowRewardedKernoAds();
    m.ShowRewardedKernoAds("cash", 3);
    m.HideBannerAd();
    m.HideMediumRectangleAd();
    m.DestroyInterstitialAd();
    settle();
    // Both logs must be completely empty, so the hide and destroy calls are also shown to do
    // nothing when no ad was ever created.
    EXPECT_TRUE(adCalls().lines().empty());
    EXPECT_TRUE(videoCalls().lines().empty());
    EXPECT_EQ(m.bannerView, nullptr);
    EXPECT_EQ(m.bannerViewMediumRectangle, nullptr);
    EXPECT_EQ(m.interstitialAd, nullptr);
    EXPECT_FALSE(m.isInitialized);
}

TEST_F(AdsManagerTest, LosingTheNetworkLaterSkipsShowsButHidesStillAct) {
    auto& m = startManager();
    m.ShowBanner("TopLeft");
    settle();
    furrow::reachability().force(false);
    // The size of the whole log is compared, not the count of one call, so a stray destroy, create
    // or load would be noticed as well.
    const auto before = adCalls().lines().size();
    m.ShowBanner("BottomRight");
    m.ShowInterstitialAd();
    EXPECT_EQ(adCalls().lines().size(), before);
    // Hiding works offline because it acts on the view already held. That is still the TopLeft
    // banner, since the skipped ShowBanner left before destroying or replacing it.
    m.HideBannerAd();
    EXPECT_FALSE(m.bannerView->isVisible());
}

TEST_F(AdsManagerTest, ASecondManagerRemovesItsOwnObjectAndTheFirstSurvivesTheLoad) {
    auto& first = startManager();
    // A Ref can be tested after the scene change, whereas the plain reference could not show
    // whether the first manager is still alive.
    furrow::Ref<AdsManager> firstRef(&first);
    const auto initialises = adCalls().count("call initialize");

    // The second manager asks for a default banner, so if it got as far as initialising, the
    // banner.create count below would rise above one.
    ASSERT_TRUE(loadScene(R"({"objects": [{"name": "Other", "components": [{"type": "AdsManager",
        "fields": {"ShowDefaultBanner": true}}]}]})", "MainMenu"));
    engine.runFrames(2);
    settle();
    ASSERT_TRUE(firstRef);
    EXPECT_EQ(GameState::get().running<AdsManager>().get(), firstRef.get());
    EXPECT_EQ(engine.scene().find("/Other"), nullptr);
    // The new scene's JSON names only Other, so finding Ads proves that the first manager's object
    // was carried over the load.
    EXPECT_NE(engine.scene().find("/Ads"), nullptr);
    EXPECT_EQ(adCalls().count("call initialize"), initialises);
    EXPECT_EQ(adCalls().count("call banner.create"), 1u) << "only the first manager's medium rectangle";
}

// An empty size marks a name the manager does not know; the position of such a case is a filler
// that the test does not read.
struct BannerCase {
    const char* name;
    std::optional<BannerSize> size;
    ScreenAnchor position;
};

class BannerNames : public AdsManagerTest, public ::testing::WithParamInterface<BannerCase> {};

TEST_P(BannerNames, MapToSizeAndPosition) {
    const auto& c = GetParam();
    auto& m = startManager();
    m.ShowBanner(c.name);
    settle();
    if (!c.size) {
        EXPECT_EQ(m.bannerView, nullptr);
        // The search includes the banner unit because the medium rectangle made at start also logs
        // a banner.create, under a unit of its own.
        EXPECT_FALSE(adCalls().contains("call banner.create unit=" + services().config.units.banner));
        return;
    }
    ASSERT_NE(m.bannerView, nullptr);
    EXPECT_EQ(m.bannerView->size(), *c.size);
    EXPECT_EQ(m.bannerView->position(), c.position);
    EXPECT_TRUE(m.bannerView->isVisible()) << "creating and loading displays it";
}

// Names are matched exactly, including case: BottomCenter gives a banner but bottomcenter does
// not. Default and BottomSmartBanner are the two full-width names, at the top and at the bottom.
// The empty name is labelled Empty because a parameterised test needs a non-empty name.
INSTANTIATE_TEST_SUITE_P(
    All, BannerNames,
    ::testing::Values(BannerCase{"TopLeft", BannerSize::standard(), ScreenAnchor::TopLeft},
                      BannerCase{"TopCenter", BannerSize::standard(), ScreenAnchor::Top},
                      BannerCase{"TopRight", BannerSize::standard(), ScreenAnchor::TopRight},
                      BannerCase{"BottomLeft", BannerSize::standard(), ScreenAnchor::BottomLeft},
                      BannerCase{"BottomCenter", BannerSize::standard(), ScreenAnchor::Bottom},
                      BannerCase{"BottomRight", BannerSize::standard(), ScreenAnchor::BottomRight},
                      BannerCase{"Default", BannerSize::fullWidth(), ScreenAnchor::Top},
                      BannerCase{"BottomSmartBanner", BannerSize::fullWidth(), ScreenAnchor::Bottom},
                      BannerCase{"TopCenterLarge", std::nullopt, ScreenAnchor::Top},
                      BannerCase{"bottomcenter", std::nullopt, ScreenAnchor::Top},
                      BannerCase{"", std::nullopt, ScreenAnchor::Top}),
    [](const auto& info) { return info.param.name[0] ? std::string(info.param.name) : std::string("Empty"); });

TEST_F(AdsManagerTest, EachBannerReplacesThePreviousAndAnUnknownNameKeepsIt) {
    auto& m = startManager();
    m.ShowBanner("TopLeft");
    // This copy of the reference keeps the first view available for checking after the manager has
    // moved on to the next one.
    auto first = m.bannerView;
    // There is no settle between the two calls, so the first banner is replaced without waiting
    // for its load to be delivered.
    m.ShowBanner("BottomCenter");
    settle();
    ASSERT_NE(m.bannerView, first);
    EXPECT_TRUE(first->isDestroyed());
    EXPECT_FALSE(first->isVisible());
    EXPECT_TRUE(m.bannerView->isVisible());
    // The single destroy belongs to TopLeft. Nothing was held before it, and the medium rectangle
    // is not touched by banner changes.
    EXPECT_EQ(adCalls().count("call banner.destroy"), 1u);

    auto second = m.bannerView;
    // The name is looked up before the old banner is destroyed. In the other order, an unknown
    // name would leave the screen without a banner.
    m.ShowBanner("TopCenterLarge");
    EXPECT_EQ(m.bannerView, second);
    EXPECT_TRUE(second->isVisible());

    m.HideBannerAd();
    EXPECT_FALSE(second->isVisible());
    m.DestroyBannerAd();
    EXPECT_TRUE(second->isDestroyed());
    EXPECT_EQ(m.bannerView, second) << "the reference is kept";
}

TEST_F(AdsManagerTest, MediumRectangleShowsTheViewLoadedAtStartAndHides) {
    auto& m = startManager();
    auto view = m.bannerViewMediumRectangle;
    m.ShowMediumRectangle();
    EXPECT_EQ(m.bannerViewMediumRectangle, view);
    EXPECT_TRUE(view->isVisible());
    m.HideMediumRectangleAd();
    EXPECT_FALSE(view->isVisible());
    // The one create is from the start, so showing and hiding reuse the same view instead of
    // building another.
    EXPECT_EQ(adCalls().count("call banner.create"), 1u);
}

TEST_F(AdsManagerTest, LoadFailuresWriteTheirLinesAndKeepNothing) {
    // A fill rate of 0 makes every ad load fail with "No fill". It has to be set before the start,
    // where the first loads are requested.
    services().adNetworkSettings.fillRate = 0.0;
    auto& m = startManager();
    EXPECT_TRUE(debugLine("RewardedInterstitialAd load failed, error: Code: 3, Message: No fill."));
    EXPECT_TRUE(debugLine("MediumBannerLoadError: Code: 3, Message: No fill."));
    EXPECT_EQ(m.rewardedInterstitialAd, nullptr);
    EXPECT_FALSE(debugLine("HandleAdLoaded event received"));
}

// ---- interstitial fallbacks ----

struct FallbackCase {
    // Used as the suffix of the test's name, so it must be unique in the table and hold only
    // characters a test name allows.
    const char* label;
    bool kernoFirst;           // ShowInterstitialKernoAds instead of ShowInterstitialAd
    // Share of loads that succeed. The table uses just 0 and 1, so that no case depends on chance.
    double interstitialFill, videoFill;
    bool interstitialShown, videoShown;
    int reloads;               // interstitial loads after the one at start
    bool videoLoadAsked;       // a load of the KernoAdID placement after the one at start
};

class InterstitialFallback : public AdsManagerTest, public ::testing::WithParamInterface<FallbackCase> {};

TEST_P(InterstitialFallback, PicksTheNetworkAndReloads) {
    const auto& c = GetParam();
    services().adNetworkSettings.fillRate = c.interstitialFill;
    services().videoSettings.fillRate = c.videoFill;
    auto& m = startManager();
    // Loads of this placement are counted before the show call, because the log may already hold
    // the one from the start.
    const auto placement = "call load placement=" + m.KernoAdID;
    const auto videoLoads = videoCalls().count(placement);
    const auto loads = adCalls().count("call interstitial.load");
    if (c.kernoFirst) m.ShowInterstitialKernoAds();
    else m.ShowInterstitialAd();
    settle();
    EXPECT_EQ(adCalls().contains("call interstitial.show"), c.interstitialShown);
    // The video shown is the default-video placement, while the loads counted here are for
    // KernoAdID.
    EXPECT_EQ(videoCalls().contains("call show placement=default-video"), c.videoShown);
    // The difference leaves out the load made at start: one load before and two after gives 1. The
    // cast allows comparison with the signed field.
    EXPECT_EQ(int(adCalls().count("call interstitial.load") - loads), c.reloads);
    // Only an increase is checked, so the case does not fix how many times the placement is
    // requested.
    EXPECT_EQ(videoCalls().count(placement) > videoLoads, c.videoLoadAsked);
    if (c.interstitialShown) {
        EXPECT_TRUE(debugLine("HandleAdOpened event received"));
        // A shown ad stays open until the test closes it, so the closed line must be missing here
        // and present only after closeShownAd.
        EXPECT_FALSE(debugLine("HandleAdClosed event received"));
        ASSERT_TRUE(services().adNetwork().closeShownAd());
        settle();
        EXPECT_TRUE(debugLine("HandleAdClosed event received"));
    }
}

// ShowInterstitialAd prefers the interstitial and falls back to the video;
// ShowInterstitialKernoAds tries them the other way round. In OnlyVideoReady the video is shown
// and the missing interstitial is requested again, so reloads is 1. In KernoVideoReady the first
// choice succeeds and the interstitial is left alone, so reloads is 0. The video placement is
// requested again only when neither network has an ad.
INSTANTIATE_TEST_SUITE_P(
    Cases, InterstitialFallback,
    ::testing::Values(FallbackCase{"MainReady", false, 1, 1, true, false, 1, false},
                      FallbackCase{"OnlyVideoReady", false, 0, 1, false, true, 1, false},
                      FallbackCase{"NeitherReady", false, 0, 0, false, false, 1, true},
                      FallbackCase{"KernoVideoReady", true, 1, 1, false, true, 0, false},
                      FallbackCase{"KernoOnlyMainReady", true, 1, 0, true, false, 1, false},
                      FallbackCase{"KernoNeitherReady", true, 0, 0, false, false, 1, true}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(AdsManagerTest, ADestroyedInterstitialIsKeptAndNotReplaced) {
    auto& m = startManager();
    auto ad = m.interstitialAd;
    m.DestroyInterstitialAd();
    EXPECT_TRUE(ad->isDestroyed());
    EXPECT_EQ(m.interstitialAd, ad);
    // The one create is from the start, so destroying does not bring in a new ad, and the manager
    // goes on holding the destroyed one.
    EXPECT_EQ(adCalls().count("call interstitial.create"), 1u);
}

// ---- rewarded interstitial ----

TEST_F(AdsManagerTest, RewardedInterstitialShowsThenOnlyRequestsThenShowsAgain) {
    auto& m = startManager();
    ASSERT_NE(m.rewardedInterstitialAd, nullptr);
    m.ShowRewardedInterstitialAd(5);
    settle();
    EXPECT_TRUE(debugLine("Rewarded Interstitial presented."));
    ASSERT_TRUE(services().adNetwork().closeShownAd());
    settle();
    // The amount given to the show call comes back in the reward line. That line is written at
    // Error level, so debugLine would not be the right check.
    EXPECT_TRUE(logged(Level::Error, "User Rewarded: 5"));
    EXPECT_TRUE(debugLine("Rewarded Interstitial dismissed."));
    EXPECT_EQ(m.rewardedInterstitialAd, nullptr);
    EXPECT_EQ(adCalls().count("call rewarded.load"), 1u) << "a cleared ad is not requested again by itself";

    // With no ad held, the call starts a load and returns. The ad is not shown when it arrives
    // either; it waits for the next call, so the amounts 5 and 7 are shown and 6 never is.
    m.ShowRewardedInterstitialAd(6);
    EXPECT_EQ(adCalls().count("call rewarded.show"), 1u) << "this call only requests";
    settle();
    EXPECT_EQ(adCalls().count("call rewarded.load"), 2u);
    ASSERT_NE(m.rewardedInterstitialAd, nullptr);
    m.ShowRewardedInterstitialAd(7);
    settle();
    EXPECT_EQ(adCalls().count("call rewarded.show"), 2u);
}

TEST_F(AdsManagerTest, RewardedInterstitialRewardLineNeedsTheRewardTypeAndAFailedShowClears) {
    auto& m = startManager();
    // The type decides only whether the reward line is written: with "coins" the ad is still shown
    // and used up, which is why the next call finds nothing to show.
    m.ShowRewardedInterstitialAd("coins", 8);
    settle();
    services().adNetwork().closeShownAd();
    settle();
    EXPECT_FALSE(logged(Level::Error, "User Rewarded: 8"));

    m.ShowRewardedInterstitialAd("reward Type", 9);  // requests
    settle();
    m.ShowRewardedInterstitialAd("reward Type", 9);
    settle();
    services().adNetwork().closeShownAd();
    settle();
    EXPECT_TRUE(logged(Level::Error, "User Rewarded: 9"));

    // Another full-screen ad is up: the held ad fails to present and is let go.
    m.ShowRewardedInterstitialAd(1);
    settle();
    ASSERT_NE(m.rewardedInterstitialAd, nullptr);
    // The interstitial is shown through the ad object itself, which occupies the screen without
    // the manager's fallback and reload steps.
    m.interstitialAd->show();
    m.ShowRewardedInterstitialAd(1);
    settle();
    EXPECT_TRUE(debugLine("Rewarded Interstitial failed to present."));
    EXPECT_EQ(m.rewardedInterstitialAd, nullptr);
}

TEST_F(AdsManagerTest, CallbacksFromTheWorkerReachTheManagerOnlyThroughTheMainThread) {
    auto& m = startManager();
    auto& s = services();
    // Uses up the ad loaded at start, so that the reference is null and the next call has to
    // request a new one.
    m.ShowRewardedInterstitialAd(1);
    s.adNetwork().closeShownAd();
    settle();
    ASSERT_EQ(m.rewardedInterstitialAd, nullptr);
    // The start already wrote the loaded line, so the capture is emptied to let the check below
    // see only the new load.
    furrow::log::clearCapture();

    // Between frames: the worker delivers the load, and its result waits in the executor.
    m.ShowRewardedInterstitialAd(1);
    // No frame runs in this loop, so the executor is not emptied while the worker finishes. With
    // 2000 waits of 1 ms the loop gives up after roughly two seconds.
    for (int i = 0; i < 2000 && (s.adNetwork().pendingCallbacks() || !s.adNetwork().callLog().contains("event rewarded.loaded")); ++i)
        std::this_thread::sleep_for(1ms);
    ASSERT_EQ(s.adNetwork().pendingCallbacks(), 0u);
    EXPECT_EQ(s.executor().pending(), 1u);
    EXPECT_EQ(m.rewardedInterstitialAd, nullptr);
    EXPECT_FALSE(debugLine("RewardedInterstitialAd loaded"));

    // A single frame runs the waiting result on the main thread, and only then do the reference
    // and the log line change.
    engine.runFrames(1);
    EXPECT_NE(m.rewardedInterstitialAd, nullptr);
    EXPECT_TRUE(debugLine("RewardedInterstitialAd loaded"));
}

// ---- video network rewarded placement ----

struct VideoRewardCase {
    const char* label;
    const char* type;          // nullptr: the form without type and amount
    // How the test closes the shown video.
    furrow::VideoOutcome outcome;
    const char* line;          // nullptr: no outcome line
};

class RewardedVideo : public AdsManagerTest, public ::testing::WithParamInterface<VideoRewardCase> {};

TEST_P(RewardedVideo, OutcomeLines) {
    const auto& c = GetParam();
    // Sets the amount for the form without arguments; the form with a type replaces it with 12.
    auto& m = startManager(R"({"Reward": 4})");
    m.ShowRewardedKernoAds();
    EXPECT_FALSE(videoCalls().contains("call show placement=" + m.placementIdRewarded)) << "not loaded yet";
    // The test loads the rewarded placement on the network itself, so the next show does not
    // depend on the manager having requested it.
    services().videoNetwork().load(m.placementIdRewarded);
    settle();
    if (c.type) m.ShowRewardedKernoAds(c.type, 12);
    else m.ShowRewardedKernoAds();
    ASSERT_TRUE(services().videoNetwork().closeShownAd(c.outcome));
    settle();
    // All four lines are tried in every case, so an unexpected one fails as well. The null check
    // comes first because building a std::string from a null pointer is undefined.
    for (const char* line : {"The ad failed to be shown", "The ad was skipped before reaching the end",
                             "The ad was successfully shown4", "The ad was successfully shown12"})
        EXPECT_EQ(debugLine(line), c.line && std::string(c.line) == line) << line;
    if (c.type) {
        EXPECT_EQ(m.RewardType, c.type);
        EXPECT_EQ(m.Reward, 12);
    }
}

// The type matters only when the video is finished: "cash" writes the amount and "coins" writes
// nothing. A skipped video gets its line whatever the type is. Without a type the amount is the
// scene's 4.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, RewardedVideo,
    ::testing::Values(VideoRewardCase{"Finished", nullptr, furrow::VideoOutcome::Finished, "The ad was successfully shown4"},
                      VideoRewardCase{"Skipped", nullptr, furrow::VideoOutcome::Skipped, "The ad was skipped before reaching the end"},
                      VideoRewardCase{"Failed", nullptr, furrow::VideoOutcome::Failed, "The ad failed to be shown"},
                      VideoRewardCase{"CashFinished", "cash", furrow::VideoOutcome::Finished, "The ad was successfully shown12"},
                      VideoRewardCase{"CoinsFinished", "coins", furrow::VideoOutcome::Finished, nullptr},
                      VideoRewardCase{"CoinsSkipped", "coins", furrow::VideoOutcome::Skipped, "The ad was skipped before reaching the end"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(AdsManagerTest, LinksOpenTheConfiguredPagesAndButtonsReachTheManagerByName) {
    auto& m = startManager();
    const auto& cfg = services().config;
    // Calling by name is how scene buttons reach the manager, so renaming one of these methods
    // breaks scenes without a compile error.
    ASSERT_TRUE(engine.invoke(m, "RateUs"));
    ASSERT_TRUE(engine.invoke(m, "MoreGames"));
    ASSERT_TRUE(engine.invoke(m, "PrivacyPolicy"));
    // The whole list is compared, so each link must open exactly once and in the order of the
    // calls.
    EXPECT_EQ(services().app().openedUrls(),
              (std::vector<std::string>{cfg.rateUsLink, cfg.moreGamesLink, cfg.privacyLink}));
    ASSERT_TRUE(engine.invoke(m, "ShowBanner", "BottomLeft"));
    EXPECT_NE(m.bannerView, nullptr);
    ASSERT_TRUE(engine.invoke(m, "NextScene"));
    // The new scene is looked for only after a frame has run, not straight after the call.
    engine.runFrames(1);
    EXPECT_EQ(engine.scene().name(), "MainMenu");
    EXPECT_NE(engine.scene().find("/Ads"), nullptr) << "the manager survives the load";
    ASSERT_TRUE(engine.invoke(m, "ExitGame"));
    EXPECT_TRUE(engine.quitRequested());
}

}  // namespace
}  // namespace game::test
