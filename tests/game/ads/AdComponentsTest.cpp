#include <optional>

#include "AdsFixture.h"
#include "game/ads/RewardedVideoManger.h"
#include "game/ads/ShowBannerAds.h"
#include "game/ads/Show_Pexa_InterstitialAd.h"
#include "game/core/SettingsKeys.h"
#include "platform/ui/Button.h"

namespace game::test {
namespace {

using furrow::BannerSize;
using furrow::ScreenAnchor;

// A manager started online, and a hidden panel to carry one ad component.
class AdComponents : public AdsTest {
protected:
    void startWith(const std::string& panelComponent, bool withManager = true) {
        std::string objects = withManager ? R"({"name": "Ads", "components": [{"type": "AdsManager"}]},)" : "";
        objects += R"({"name": "Panel", "active": false, "components": [)" + panelComponent + "]}";
        ASSERT_TRUE(loadScene(R"({"objects": [)" + objects + "]}"));
        engine.runFrames(1);
        settle();
    }
    void panel(bool shown) {
        engine.scene().find("/Panel")->setActive(shown);
        settle();
    }
    AdsManager& manager() { return *AdsManager::Instance; }
    const furrow::CallLog& adCalls() { return services().adNetwork().callLog(); }
    const furrow::CallLog& videoCalls() { return services().videoNetwork().callLog(); }
};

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
    manager().ShowBanner("TopLeft");   // the banner of an earlier screen
    settle();
    auto earlier = manager().bannerView;

    panel(true);
    if (c.size) {
        ASSERT_NE(manager().bannerView, earlier);
        EXPECT_EQ(manager().bannerView->size(), *c.size);
        EXPECT_EQ(manager().bannerView->position(), c.anchor);
    } else {
        EXPECT_EQ(manager().bannerView, earlier) << "nothing requested";
    }
    EXPECT_EQ(manager().bannerView->isVisible(), c.shownWithPanel);
    panel(false);
    EXPECT_EQ(manager().bannerView->isVisible(), c.shownAfterPanel);
    EXPECT_FALSE(manager().bannerView->isDestroyed()) << "hidden, never destroyed";
}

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
        return std::string(info.param.position) + (info.param.destroyAds ? "Hiding" : "Keeping");
    });

TEST_F(AdComponents, MediumRectangleFollowsItsPanel) {
    startWith(R"({"type": "ShowMediumRectangle"})");
    auto view = manager().bannerViewMediumRectangle;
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
    services().adNetwork().closeShownAd();
    panel(false);
    EXPECT_FALSE(manager().interstitialAd->isDestroyed());
    panel(true);
    EXPECT_EQ(adCalls().count("call interstitial.show"), 2u) << "no cap: a panel shown twice asks twice";
    services().adNetwork().closeShownAd();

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
    const auto calls = adCalls().lines().size() + videoCalls().lines().size();
    panel(false);
    EXPECT_EQ(adCalls().lines().size() + videoCalls().lines().size(), calls);
}

TEST_F(AdComponents, WithoutAManagerNoComponentAsksForAnything) {
    startWith(R"({"type": "ShowBannerAds", "fields": {"_BannerPosition": "BottomCenter", "DestroyAds": true}},
                 {"type": "ShowMediumRectangle"}, {"type": "Show_Pexa_InterstitialAd", "fields": {"DestroyAds": true}},
                 {"type": "Show_Kerno_InterstitialAd"})",
              false);
    panel(true);
    panel(false);
    EXPECT_EQ(AdsManager::Instance.get(), nullptr);
    EXPECT_TRUE(adCalls().lines().empty());
    EXPECT_TRUE(videoCalls().lines().empty());
}

// ---- watch-a-video markers ----

class VideoMarkers : public AdsTest {
protected:
    // 29 markers, each with a button, under one holder.
    RewardedVideoManger& startMarkers(int unlocked) {
        engine.settings().setInt(UI_HandlerKeys::UnlockedLevels, unlocked);
        std::string markers, refs;
        for (int i = 0; i < 29; ++i) {
            markers += std::string(i ? "," : "") + R"({"name": "M)" + std::to_string(i) +
                       R"(", "components": [{"type": "Button"}]})";
            refs += std::string(i ? "," : "") + "\"/Markers/M" + std::to_string(i) + "\"";
        }
        EXPECT_TRUE(loadScene(R"({"objects": [{"name": "Markers", "children": [)" + markers +
                              R"(], "components": [{"type": "RewardedVideoManger", "fields": {"RewardedVideoObjects": [)" +
                              refs + "]}}]}]}"));
        engine.runFrames(1);
        return *engine.scene().find("/Markers")->getComponent<RewardedVideoManger>();
    }
    std::vector<int> shown() {
        std::vector<int> out;
        for (int i = 0; i < 29; ++i)
            if (engine.scene().find("/Markers/M" + std::to_string(i))->activeSelf()) out.push_back(i);
        return out;
    }
    furrow::ui::Button& button(int i) {
        return *engine.scene().find("/Markers/M" + std::to_string(i))->getComponent<furrow::ui::Button>();
    }
};

TEST_F(VideoMarkers, OnlyTheFirstLockedLevelsMarkerShowsAndItsButtonCannotBePressed) {
    auto& m = startMarkers(3);
    EXPECT_EQ(shown(), std::vector<int>{3});
    EXPECT_FALSE(button(3).interactable);
    EXPECT_EQ(m.rewardedVideo.get(), &button(3));
    EXPECT_FALSE(button(3).click());
    EXPECT_TRUE(button(4).interactable);
}

TEST_F(VideoMarkers, PastTheLastMarkerNoneShowsAndNoButtonIsTaken) {
    for (int unlocked : {29, 40, -1}) {
        auto& m = startMarkers(unlocked);
        EXPECT_TRUE(shown().empty()) << unlocked;
        EXPECT_EQ(m.rewardedVideo.get(), nullptr) << unlocked;
    }
}

TEST_F(VideoMarkers, CompleteRewardUnlocksOneMoreLevelAndTheMarkerMovesOnTheNextFrame) {
    auto& m = startMarkers(3);
    EXPECT_FALSE(m.IsVideoLoaded());
    ASSERT_TRUE(engine.invoke(m, "ShowRewardedVideo"));
    EXPECT_TRUE(debugLine("Reward ad"));
    ASSERT_TRUE(engine.invoke(m, "CompleteReward"));
    EXPECT_TRUE(debugLine("Complete Reward Complete"));
    EXPECT_EQ(engine.settings().getInt(UI_HandlerKeys::UnlockedLevels), 4);
    EXPECT_EQ(shown(), std::vector<int>{3});
    engine.runFrames(1);
    EXPECT_EQ(shown(), std::vector<int>{4});
    EXPECT_FALSE(button(4).interactable);
}

}  // namespace
}  // namespace game::test
