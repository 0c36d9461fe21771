#pragma once
// The one place that talks to the two ad networks. The first manager to start becomes
// Instance and survives every later scene load; a later one removes its own object.
//
// Every show and load is skipped unless the device reports the network reachable now
// and the manager initialised at its start (it does only when the network was
// reachable then, and never later). Hide and destroy act regardless. There are no
// counters or caps: an ad shows whenever asked and ready.
//
// Threads: network callbacks arrive on worker threads. Each one only posts to the
// main-thread executor; log lines, and storing or clearing the rewarded interstitial,
// happen there, so game state is never touched off the main thread.
#include <cstdint>
#include <memory>
#include <string>

#include "game/ads/AdServices.h"
#include "platform/runtime/Engine.h"
#include "platform/sdk/AdNetwork.h"

namespace game {

class AdsManager : public furrow::Behaviour {
public:
    static constexpr const char* kTypeName = "AdsManager";
    static void bind(furrow::Binder<AdsManager>& b);

    // Corner of the medium rectangle.
#define GAME_ADS_POSITIONS(X) X(TopLeft, 0) X(TopRight, 1) X(BottomLeft, 2) X(BottomRight, 3)
    enum class AdsPosition : std::int32_t { GAME_ADS_POSITIONS(FURROW_ENUMERATOR) };

    AdsPosition NativeAdsPosition = AdsPosition::BottomLeft;
    // Test units instead of production ones; also the video network's test mode.
    bool isTestAds = false;
    bool ShowDefaultBanner = false;
    // Unit ids, the video game id and links default to the build configuration.
    std::string TestBannerID = adsConfig().testUnits.banner;
    std::string TestMediumRectangleID = adsConfig().testUnits.mediumRectangle;
    std::string TestInterstitalID = adsConfig().testUnits.interstitial;
    std::string TestRewardedInterstitialID = adsConfig().testUnits.rewardedInterstitial;
    std::string TestKernoID = adsConfig().testUnits.videoGameId;   // not read by any operation
    std::string BannerID = adsConfig().units.banner;
    std::string MediumRectangleID = adsConfig().units.mediumRectangle;
    std::string InterstitalID = adsConfig().units.interstitial;
    std::string RewardedInterstitialID = adsConfig().units.rewardedInterstitial;
    std::string KernoAdID = adsConfig().units.videoGameId;     // the video network's game id, in test mode too
    std::string MoreGamesLink = adsConfig().moreGamesLink;
    std::string RateUsLink = adsConfig().rateUsLink;
    std::string PrivacyLink = adsConfig().privacyLink;
    bool isInitialized = false;
    // Type and amount of the last video-network rewarded request.
    std::string RewardType;
    int Reward = 0;
    std::shared_ptr<furrow::BannerSlot> bannerView;
    std::shared_ptr<furrow::BannerSlot> bannerViewMediumRectangle;
    std::shared_ptr<furrow::InterstitialSlot> interstitialAd;
    // Held from its load until it is dismissed or fails to present.
    std::shared_ptr<furrow::RewardedSlot> rewardedInterstitialAd;
    std::string placementIdRewarded = adsConfig().rewardedPlacement;

    void start() override;

    // Banner names: "TopLeft", "TopCenter", "TopRight", "BottomLeft", "BottomCenter",
    // "BottomRight" (standard size), "Default" (full width, top), "BottomSmartBanner"
    // (full width, bottom); any other name requests nothing and keeps the banner.
    void ShowBanner(std::string name);
    void HideBannerAd();
    // Keeps the reference; what a destroyed view does when used again is the network's matter.
    void DestroyBannerAd();
    void ShowMediumRectangle();
    void HideMediumRectangleAd();
    // Main-network interstitial first, then the video network's default placement.
    void ShowInterstitialAd();
    // Video network first, then the main-network interstitial.
    void ShowInterstitialKernoAds();
    // Keeps the reference and requests nothing in its place.
    void DestroyInterstitialAd();
    // Shows the held rewarded interstitial, or only requests one when none is held.
    void ShowRewardedInterstitialAd(int reward);
    void ShowRewardedInterstitialAd(std::string _RewardType, int _Reward);
    void ShowRewardedKernoAds();
    void ShowRewardedKernoAds(std::string _RewardType, int _Reward);
    void RateUs();
    void MoreGames();
    void PrivacyPolicy();
    void ExitGame();
    void NextScene();

private:
    bool canServe() const;
    const std::string& unit(const std::string& test, const std::string& production) const;
    void RequestInterstitial();
    void ReloadInterstitial();
    void RequestBanner(furrow::BannerSize size, furrow::ScreenAnchor position);
    void LoadMediumRectangle();
    void RequestRewardedInterstitial();
    void onRewardedLoaded(std::shared_ptr<furrow::RewardedSlot> ad);
};

}  // namespace game

FURROW_ENUM(game::AdsManager::AdsPosition, "AdsPosition", GAME_ADS_POSITIONS)
