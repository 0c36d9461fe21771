#include <optional>

#include "AdsFixture.h"
#include "game/ads/RewardedVideoManger.h"
#include "game/ads/ShowBannerAds.h"
#include "game/ads/Show_Pexa_InterstitialAd.h"
#include "game/core/GameState.h"
#include "game/core/SettingsKeys.h"
#include "platform/ui/Button.h"

namespace game::test {
namespace {

using furrow::BannerSize;
using furrow::ScreenAnchor;

// A manager started online, and a hidden panel to carry one ad component.
class AdComponents : public AdsTest {
protected:
    // Builds the scene text with the manager first and the panel inactive, so the component under
    // test stays idle until panel(true). The frame and the settle let the manager finish its own
    // start-up requests before the test acts.
    void startWith(const std::string& panelComponent, bool withManager = true) {
        std::string objects = withManager ? R"({"name": "Ads", "components": [{"type": "AdsManager"}]},)" : "";
        objects += R"({"name": "Panel", "active": false, "components": [)" + panelComponent + "]}";
        ASSERT_TRUE(loadScene(R"({"objects": [)" + objects + "]}"));
        engine.runFrames(1);
        settle();
    }
    // Settles after the switch, so callbacks caused by showing or hiding have run when it returns.
    void panel(bool shown) {
        engine.scene().find("/Panel")->setActive(shown);
        settle();
    }
    // Dereferences the running manager, so it must not be used after startWith(..., false), where
    // there is none.
    AdsManager& manager() { return *GameState::get().running<AdsManager>(); }
    const furrow::CallLog& adCalls() { return services().adNetwork().callLog(); }
    const furrow::CallLog& videoCalls() { return services().videoNetwork().callLog(); }
};

// The anchor is compared only when a size is given; in the rows with nullopt it is a filler.
struct BannerComponentCase {
    const char* position;
    bool destroyAds;
    std::optional<BannerSize> size;   // nullopt: no request
    ScreenAnchor anchor;
    bool shownWithPanel;              // the current banner while the panel shows
    bool shownAfterPanel;             // and once it is hidden
};

class BannerComponent : public AdComponents, public ::testing::WithParamInterface<BannerComponentCase> {};

TEST_P(BannerComponent, AsksForTheNamedBannerAndHidesItOnlyWhenTold) {
    const auto& c = GetParam();
    startWith(std::string(R"({"type": "ShowBannerAds", "fields": {"_BannerPosition": ")") + c.position +
              R"(", "DestroyAds": )" + (c.destroyAds ? "true" : "false") + "}}");
    // Gives every case a known banner to start from. If the component requests nothing, this one
    // remains current and the visibility checks apply to it.
    manager().ShowBanner("TopLeft");   // the banner of an earlier screen
    settle();
    auto earlier = manager().bannerView;

    panel(true);
    if (c.size) {
        // Compares the view itself, not its properties: a new request must replace the earlier
        // banner with another object.
        ASSERT_NE(manager().bannerView, earlier);
        EXPECT_EQ(manager().bannerView->size(), *c.size);
        EXPECT_EQ(manager().bannerView->position(), c.anchor);
    } else {
        EXPECT_EQ(manager().bannerView, earlier) << "nothing requested";
    }
    EXPECT_EQ(manager().bannerView->isVisible(), c.shownWithPanel);
    panel(false);
    // Only the flag decides this for the banner positions: BottomCenter stays visible with
    // DestroyAds false and is hidden with it true. HideBanner is already hidden while the panel
    // shows.
    EXPECT_EQ(manager().bannerView->isVisible(), c.shownAfterPanel);
    EXPECT_FALSE(manager().bannerView->isDestroyed()) << "hidden, never destroyed";
}

// The two Large positions request nothing, so the earlier banner stays up. TopCenterLarge still
// hides it with the panel, because its flag is set.
INSTANTIATE_TEST_SUITE_P(
    Positions, BannerComponent,
    ::testing::Values(
        BannerComponentCase{"BottomCenter", false, BannerSize::standard(), ScreenAnchor::Bottom, true, true},
        BannerComponentCase{"BottomCenter", true, BannerSize::standard(), ScreenAnchor::Bottom, true, false},
        BannerComponentCase{"Default", false, BannerSize::fullWidth(), ScreenAnchor::Top, true, true},
        BannerComponentCase{"BottomSmartBanner", false, BannerSize::fullWidth(), ScreenAnchor::Bottom, true, true},
        BannerComponentCase{"TopRight", false, BannerSize::standard(), ScreenAnchor::TopRight, true, true},
        BannerComponentCase{"TopLeftLarge", false, std::nullopt, ScreenAnchor::Top, true, true},
        BannerComponentCase{"TopCenterLarge", true, std::nullopt, ScreenAnchor::Top, true, false},
        BannerComponentCase{"HideBanner", false, std::nullopt, ScreenAnchor::Top, false, false}),
    [](const auto& info) {
        // BottomCenter occurs twice, and GoogleTest needs unique names, so the flag is added:
        // BottomCenterHiding and BottomCenterKeeping.
        return std::string(info.param.position) + (info.param.destroyAds ? "Hiding" : "Keeping");
    });

TEST_F(AdComponents, MediumRectangleFollowsItsPanel) {
    startWith(R"({"type": "ShowMediumRectangle"})");
    auto view = manager().bannerViewMediumRectangle;
    // The rectangle exists before its panel is shown, only hidden. The last check of this test
    // confirms that showing and hiding reuse that same view.
    ASSERT_FALSE(view->isVisible());
    panel(true);
    EXPECT_TRUE(view->isVisible());
    panel(false);
    EXPECT_FALSE(view->isVisible());
    EXPECT_EQ(manager().bannerViewMediumRectangle, view);
}

TEST_F(AdComponents, EachShowOfAnInterstitialPanelAsksAgainAndOnlyTheOptInDestroys) {
    startWith(R"({"type": "Show_Pexa_InterstitialAd", "fields": {"DestroyAds": false}})");
    panel(true);
    EXPECT_EQ(adCalls().count("call interstitial.show"), 1u);
    // The fixture turns automatic closing off, so the test has to close the shown ad itself before
    // the panel is shown again.
    services().adNetwork().closeShownAd();
    panel(false);
    EXPECT_FALSE(manager().interstitialAd->isDestroyed());
    panel(true);
    EXPECT_EQ(adCalls().count("call interstitial.show"), 2u) << "no cap: a panel shown twice asks twice";
    services().adNetwork().closeShownAd();

    // Sets the flag on the live component while its panel is showing. The ad is then destroyed on
    // hiding, so the flag is read at that moment and not just when the scene loads.
    engine.scene().find("/Panel")->getComponent<Show_Pexa_InterstitialAd>()->DestroyAds = true;
    panel(false);
    EXPECT_TRUE(manager().interstitialAd->isDestroyed());
}

TEST_F(AdComponents, TheVideoFirstPanelShowsTheVideoNetworksAdAndIgnoresHiding) {
    services().videoSettings.fillRate = 1.0;
    startWith(R"({"type": "Show_Kerno_InterstitialAd"})");
    panel(true);
    EXPECT_TRUE(videoCalls().contains("call show placement=default-video"));
    EXPECT_FALSE(adCalls().contains("call interstitial.show"));
    // Sums the lines of both logs, so a call to either network while hiding would change the
    // total.
    const auto calls = adCalls().lines().size() + videoCalls().lines().size();
    panel(false);
    EXPECT_EQ(adCalls().lines().size() + videoCalls().lines().size(), calls);
}

// All four components sit on one panel, two of them with DestroyAds set, so both the showing and
// the hiding paths run without a manager. Both logs must stay empty.
TEST_F(AdComponents, WithoutAManagerNoComponentAsksForAnything) {
    startWith(R"({"type": "ShowBannerAds", "fields": {"_BannerPosition": "BottomCenter", "DestroyAds": true}},
                 {"type": "ShowMediumRectangle"}, {"type": "Show_Pexa_InterstitialAd", "fields": {"DestroyAds": true}},
                 {"type": "Show_Kerno_InterstitialAd"})",
              false);
    panel(true);
    panel(false);
    EXPECT_EQ(GameState::get().running<AdsManager>().get(), nullptr);
    EXPECT_TRUE(adCalls().lines().empty());
    EXPECT_TRUE(videoCalls().lines().empty());
}

// ---- watch-a-video markers ----

class VideoMarkers : public AdsTest {
protected:
    // 29 markers, each with a button that asks for the video, under one holder; with an
    // ad manager online unless told otherwise.
    RewardedVideoManger& startMarkers(int unlocked, bool withManager = true) {
        // Stored before the scene loads, so the markers' component finds the count when it starts.
        engine.settings().setInt(UI_HandlerKeys::UnlockedLevels, unlocked);
        std::string markers, refs;
        for (int i = 0; i < 29; ++i) {
            // Each button's onClick calls ShowRewardedVideo on the shared holder, not on its own
            // marker. The comma goes before every entry but the first, as JSON allows none at the
            // end.
            markers += std::string(i ? "," : "") + R"({"name": "M)" + std::to_string(i) +
                       R"(", "components": [{"type": "Button", "fields": {"onClick": [)"
                       R"({"target": "/Markers", "component": "RewardedVideoManger", "method": "ShowRewardedVideo"}]}}]})";
            // The references are listed in index order, so position i in RewardedVideoObjects is
            // marker M followed by i.
            refs += std::string(i ? "," : "") + "\"/Markers/M" + std::to_string(i) + "\"";
        }
        std::string manager = withManager ? R"({"name": "Ads", "components": [{"type": "AdsManager"}]},)" : "";
        EXPECT_TRUE(loadScene(R"({"objects": [)" + manager + R"({"name": "Markers", "children": [)" + markers +
                              R"(], "components": [{"type": "RewardedVideoManger", "fields": {"RewardedVideoObjects": [)" +
                              refs + "]}}]}]}"));
        engine.runFrames(1);
        settle();
        return *engine.scene().find("/Markers")->getComponent<RewardedVideoManger>();
    }
    // Returns the indexes of the markers switched on, in ascending order, so a test can compare
    // the whole row at once and also catch a marker that should be off.
    std::vector<int> shown() {
        std::vector<int> out;
        for (int i = 0; i < 29; ++i)
            if (engine.scene().find("/Markers/M" + std::to_string(i))->activeSelf()) out.push_back(i);
        return out;
    }
    furrow::ui::Button& button(int i) {
        return *engine.scene().find("/Markers/M" + std::to_string(i))->getComponent<furrow::ui::Button>();
    }
    int unlocked() { return engine.settings().getInt(UI_HandlerKeys::UnlockedLevels); }
};

// Levels count from 0: with 3 unlocked, levels 0, 1 and 2 are open and the first locked one has
// index 3, the same number as the stored count.
TEST_F(VideoMarkers, OnlyTheFirstLockedLevelsMarkerShowsAndItPlaysAVideo) {
    auto& m = startMarkers(3);
    ASSERT_TRUE(m.IsVideoLoaded());
    EXPECT_EQ(shown(), std::vector<int>{3});
    EXPECT_TRUE(button(3).interactable);
    EXPECT_EQ(m.rewardedVideo.get(), &button(3));
    EXPECT_TRUE(button(3).click());
    EXPECT_TRUE(debugLine("Reward ad"));
    EXPECT_TRUE(services().videoNetwork().isShowing());
    // The markers are brought up to date by a frame, so one has to run before the row is read
    // again.
    engine.runFrames(1);
    EXPECT_TRUE(shown().empty()) << "no marker while the video plays";
}

// Covers two ways to have no video: no manager in the scene, and a manager that starts while the
// network is unreachable.
TEST_F(VideoMarkers, WithoutAVideoToPlayNoMarkerShows) {
    auto& m = startMarkers(3, false);
    EXPECT_FALSE(m.IsVideoLoaded());
    EXPECT_TRUE(shown().empty());
    // Calls the method by name, as no button is visible to click. Without a manager it must
    // neither fail nor change the unlocked count.
    ASSERT_TRUE(engine.invoke(m, "ShowRewardedVideo"));
    EXPECT_EQ(unlocked(), 3);

    // Has to come before startMarkers, so the manager already starts offline. The fixture's
    // destructor clears the forced state again.
    furrow::reachability().force(false);
    auto& offline = startMarkers(3);
    EXPECT_FALSE(offline.IsVideoLoaded());
    EXPECT_TRUE(shown().empty());
}

TEST_F(VideoMarkers, PastTheLastMarkerNoneShowsAndNoButtonIsTaken) {
    // The markers have indexes 0 to 28, so 29 is the first value past the end, 40 lies well beyond
    // it and -1 lies before the start.
    for (int n : {29, 40, -1}) {
        auto& m = startMarkers(n);
        EXPECT_TRUE(shown().empty()) << n;
        EXPECT_EQ(m.rewardedVideo.get(), nullptr) << n;
    }
}

// unlockedAfter serves twice: as the stored count after the video and as the index of the marker
// that must show next.
struct VideoCase {
    const char* name;
    furrow::VideoOutcome outcome;
    int unlockedAfter;
};
class VideoRewards : public VideoMarkers, public ::testing::WithParamInterface<VideoCase> {};

// Starting from 3, Finished gives 4 and moves the offer to marker 4. Skipped and Failed leave the
// count at 3, so the same marker is offered again.
TEST_P(VideoRewards, AVideoWatchedToTheEndUnlocksTheMarkersLevel) {
    auto& m = startMarkers(3);
    ASSERT_TRUE(button(3).click());
    ASSERT_TRUE(services().videoNetwork().closeShownAd(GetParam().outcome));
    settle();
    EXPECT_EQ(unlocked(), GetParam().unlockedAfter);
    // A second settle gives the request for the next video time to complete; without a loaded
    // video no marker would show.
    settle();
    ASSERT_TRUE(m.IsVideoLoaded()) << "the next video is requested";
    engine.runFrames(1);
    EXPECT_EQ(shown(), std::vector<int>{GetParam().unlockedAfter});
}

INSTANTIATE_TEST_SUITE_P(Outcomes, VideoRewards,
                         ::testing::Values(VideoCase{"Finished", furrow::VideoOutcome::Finished, 4},
                                           VideoCase{"Skipped", furrow::VideoOutcome::Skipped, 3},
                                           VideoCase{"Failed", furrow::VideoOutcome::Failed, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

// Invokes the reward directly, with no video played, so the step from 3 to 4 is tested apart from
// the network's outcome.
TEST_F(VideoMarkers, CompleteRewardUnlocksOneMoreLevel) {
    auto& m = startMarkers(3);
    ASSERT_TRUE(engine.invoke(m, "CompleteReward"));
    EXPECT_TRUE(debugLine("Complete Reward Complete"));
    EXPECT_EQ(unlocked(), 4);
    engine.runFrames(1);
    EXPECT_EQ(shown(), std::vector<int>{4});
}

}  // namespace
}  // namespace game::test
