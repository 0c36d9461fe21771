/*
 * Loads, shows, hides and destroys the ads of the main network and the video network, and opens
 * the links. start registers the manager, then requests the first ads. Each ShowX call passes
 * canServe and then either shows an ad that is ready or asks for one to serve a later call.
 * Callbacks post to the main-thread executor, and those that need the manager reach it through a
 * Ref tested there. The slot pointers are the shared state: null means nothing was ever created
 * or, for the rewarded interstitial, that none is held now.
 */
#include "game/ads/AdsManager.h"

#include <optional>
#include <utility>

#include "game/core/GameState.h"
#include "platform/log/Log.h"
#include "platform/net/Reachability.h"

namespace game {
namespace {

using furrow::BannerSize;
using furrow::ScreenAnchor;

struct BannerPlace {
    BannerSize size;
    ScreenAnchor position;
};

// Turns a banner name into size and anchor; the match is exact and case-sensitive, so "topleft"
// gives nullopt just as an unknown name does. Callers must test the result before reading it.
std::optional<BannerPlace> bannerPlace(const std::string& name) {
    if (name == "TopLeft") return BannerPlace{BannerSize::standard(), ScreenAnchor::TopLeft};
    if (name == "TopCenter") return BannerPlace{BannerSize::standard(), ScreenAnchor::Top};
    if (name == "TopRight") return BannerPlace{BannerSize::standard(), ScreenAnchor::TopRight};
    if (name == "BottomLeft") return BannerPlace{BannerSize::standard(), ScreenAnchor::BottomLeft};
    if (name == "BottomCenter") return BannerPlace{BannerSize::standard(), ScreenAnchor::Bottom};
    if (name == "BottomRight") return BannerPlace{BannerSize::standard(), ScreenAnchor::BottomRight};
    if (name == "Default") return BannerPlace{BannerSize::fullWidth(), ScreenAnchor::Top};
    if (name == "BottomSmartBanner") return BannerPlace{BannerSize::fullWidth(), ScreenAnchor::Bottom};
    return std::nullopt;
}

// Scene data may hold any number in the enum field: only 0..3 name a corner.
std::optional<ScreenAnchor> mediumRectanglePlace(AdsManager::AdsPosition p) {
    switch (p) {
        case AdsManager::AdsPosition::TopLeft: return ScreenAnchor::TopLeft;
        case AdsManager::AdsPosition::TopRight: return ScreenAnchor::TopRight;
        case AdsManager::AdsPosition::BottomLeft: return ScreenAnchor::BottomLeft;
        case AdsManager::AdsPosition::BottomRight: return ScreenAnchor::BottomRight;
    }
    // Reached for a value outside the enum, such as 7. The switch has no default case, so the
    // fall-through gives nullopt and no view is created or shown for it.
    return std::nullopt;
}

// A request without keywords or extras, used for banners and interstitials; the rewarded
// interstitial builds its own.
furrow::AdQuery emptyRequest() { return furrow::AdQueryBuilder().build(); }

// A handler for a worker thread that writes its line on the main thread.
std::function<void()> logOnMain(std::string line) {
    // The executor is looked up now, on the calling thread, so the handler itself touches only its
    // own captures when a worker thread runs it.
    auto* executor = &adServices().executor();
    // The posted task takes its own copy of the line, which leaves the handler's copy intact if
    // the event fires again.
    return [executor, line = std::move(line)] { executor->post([line] { furrow::log::debug(line); }); };
}

// A template because it serves both banner and interstitial slots, needing only that they share
// these three setters. Call it before load, so that a quick answer still finds its handlers.
template <class Slot>
void subscribeAdLines(Slot& slot) {
    slot.setOnLoaded(logOnMain("HandleAdLoaded event received"));
    slot.setOnOpening(logOnMain("HandleAdOpened event received"));
    slot.setOnClosed(logOnMain("HandleAdClosed event received"));
}

}  // namespace

// The two rewarded shows are overloaded, so a cast picks which one is bound: the int version for
// ShowRewardedInterstitialAd and the one without arguments for ShowRewardedKernoAds. The
// string-and-int versions can be called from code only.
void AdsManager::bind(furrow::Binder<AdsManager>& b) {
    b.field("NativeAdsPosition", &AdsManager::NativeAdsPosition)
     .field("isTestAds", &AdsManager::isTestAds)
     .field("ShowDefaultBanner", &AdsManager::ShowDefaultBanner)
     .field("TestBannerID", &AdsManager::TestBannerID)
     .field("TestMediumRectangleID", &AdsManager::TestMediumRectangleID)
     .field("TestInterstitalID", &AdsManager::TestInterstitalID)
     .field("TestRewardedInterstitialID", &AdsManager::TestRewardedInterstitialID)
     .field("TestKernoID", &AdsManager::TestKernoID)
     .field("BannerID", &AdsManager::BannerID)
     .field("MediumRectangleID", &AdsManager::MediumRectangleID)
     .field("InterstitalID", &AdsManager::InterstitalID)
     .field("RewardedInterstitialID", &AdsManager::RewardedInterstitialID)
     .field("KernoAdID", &AdsManager::KernoAdID)
     .field("MoreGamesLink", &AdsManager::MoreGamesLink)
     .field("RateUsLink", &AdsManager::RateUsLink)
     .field("PrivacyLink", &AdsManager::PrivacyLink)
     .field("isInitialized", &AdsManager::isInitialized)
     .field("RewardType", &AdsManager::RewardType)
     .field("Reward", &AdsManager::Reward)
     .field("placementIdRewarded", &AdsManager::placementIdRewarded)
     .method("ShowBanner", &AdsManager::ShowBanner)
     .method("HideBannerAd", &AdsManager::HideBannerAd)
     .method("DestroyBannerAd", &AdsManager::DestroyBannerAd)
     .method("ShowMediumRectangle", &AdsManager::ShowMediumRectangle)
     .method("HideMediumRectangleAd", &AdsManager::HideMediumRectangleAd)
     .method("ShowInterstitialAd", &AdsManager::ShowInterstitialAd)
     .method("ShowInterstitialKernoAds", &AdsManager::ShowInterstitialKernoAds)
     .method("DestroyInterstitialAd", &AdsManager::DestroyInterstitialAd)
     .method("ShowRewardedInterstitialAd", static_cast<void (AdsManager::*)(int)>(&AdsManager::ShowRewardedInterstitialAd))
     .method("ShowRewardedKernoAds", static_cast<void (AdsManager::*)()>(&AdsManager::ShowRewardedKernoAds))
     .method("RateUs", &AdsManager::RateUs)
     .method("MoreGames", &AdsManager::MoreGames)
     .method("PrivacyPolicy", &AdsManager::PrivacyPolicy)
     .method("ExitGame", &AdsManager::ExitGame)
     .method("NextScene", &AdsManager::NextScene);
}

void AdsManager::start() {
    // The field is bound, so scene data could have set it; clearing it first means that only a
    // start that gets past the network test turns it on.
    isInitialized = false;
    auto& scene = furrow::engine().scene();
    // A second manager leaves here before it registers or requests anything, so the first keeps
    // its place and its ads.
    if (GameState::get().running<AdsManager>()) {
        scene.destroy(&object());
        return;
    }
    GameState::get().running<AdsManager>() = this;
    scene.keepAcrossLoads(&object());
    // Registration has already happened, so a manager that started offline still holds the place
    // and makes later managers remove themselves.
    if (!furrow::reachability().isReachable()) return;
    // Must be set before the requests below: RequestRewardedInterstitial and ShowBanner both go
    // through canServe and would return without doing anything.
    isInitialized = true;

    auto& services = adServices();
    auto& ads = services.adNetwork();
    auto& video = services.videoNetwork();
    RequestInterstitial();
    RequestRewardedInterstitial();
    ads.setPauseAppWhileFullScreen(true);
    ads.initialize([](const furrow::AdapterReadinessMap&) {});
    video.initialize(KernoAdID, isTestAds);
    video.load(KernoAdID);
    auto* executor = &services.executor();
    ads.initialize([executor](const furrow::AdapterReadinessMap& adapters) {
        // The map is copied into the task because the reference is only good for the duration of
        // the callback, while the task runs later.
        executor->post([adapters] {
            for (const auto& [name, state] : adapters) {
                if (state == furrow::AdapterReadiness::NotReady) furrow::log::debug("Adapter: ", name, " not ready.");
                else furrow::log::debug("Adapter: ", name, " is initialized.");
            }
        });
    });
    // Prepared hidden at start, so that ShowMediumRectangle normally only has to reveal it.
    LoadMediumRectangle();
    if (ShowDefaultBanner) ShowBanner("Default");
    services.app().setKeepScreenAwake(true);
}

// Reachability is asked afresh on each call, so a manager that started online stops serving while
// the network is away and resumes when it returns.
bool AdsManager::canServe() const { return furrow::reachability().isReachable() && isInitialized; }

// Returns a reference to one of the two arguments, so pass strings that outlive its use, as the id
// fields do; a temporary would dangle.
const std::string& AdsManager::unit(const std::string& test, const std::string& production) const {
    return isTestAds ? test : production;
}

// ---- interstitial ----

void AdsManager::RequestInterstitial() {
    // The old ad is destroyed explicitly before its pointer is replaced, since dropping our
    // reference is not the same as telling the network to release it.
    if (interstitialAd) interstitialAd->destroy();
    interstitialAd = adServices().adNetwork().createInterstitial(unit(TestInterstitalID, InterstitalID));
    subscribeAdLines(*interstitialAd);
    interstitialAd->load(emptyRequest());
}

// Loads again into the same slot, so the handlers set by RequestInterstitial stay in place and
// need no second subscription. It does nothing if that request was never made.
void AdsManager::ReloadInterstitial() {
    if (!furrow::reachability().isReachable() || !interstitialAd) return;
    interstitialAd->load(emptyRequest());
}

void AdsManager::ShowInterstitialAd() {
    if (!canServe()) return;
    auto& video = adServices().videoNetwork();
    // Tries the main network, then the video network. If neither is ready, nothing appears: this
    // call only asks both for an ad, and a later call can show it.
    if (interstitialAd && interstitialAd->isLoaded()) {
        interstitialAd->show();
        ReloadInterstitial();
    } else if (video.isReady()) {
        video.show();
        ReloadInterstitial();
    } else {
        ReloadInterstitial();
        video.load(KernoAdID);
    }
}

void AdsManager::ShowInterstitialKernoAds() {
    if (!canServe()) return;
    auto& video = adServices().videoNetwork();
    // The reverse order of ShowInterstitialAd. A ready video ends the call here, leaving the
    // main-network interstitial as it is; the reload below runs only when the video was not ready.
    if (video.isReady()) {
        video.show();
        return;
    }
    if (interstitialAd && interstitialAd->isLoaded()) interstitialAd->show();
    else video.load(KernoAdID);
    ReloadInterstitial();
}

void AdsManager::DestroyInterstitialAd() {
    if (interstitialAd) interstitialAd->destroy();
}

// ---- banners ----

void AdsManager::ShowBanner(std::string name) {
    if (!canServe()) return;
    auto place = bannerPlace(name);
    // Leaving before RequestBanner matters: that method destroys the current banner first, so an
    // unknown name would otherwise cost the player the one on screen.
    if (!place) return;
    RequestBanner(place->size, place->position);
}

void AdsManager::RequestBanner(furrow::BannerSize size, furrow::ScreenAnchor position) {
    // There is one banner at a time: asking for "TopLeft" and then "Default" destroys the first
    // view and creates a new one, as size and anchor are given at creation.
    if (bannerView) bannerView->destroy();
    bannerView = adServices().adNetwork().createBanner(unit(TestBannerID, BannerID), size, position);
    subscribeAdLines(*bannerView);
    bannerView->load(emptyRequest());
}

void AdsManager::HideBannerAd() {
    if (bannerView) bannerView->hide();
}

void AdsManager::DestroyBannerAd() {
    if (bannerView) bannerView->destroy();
}

// ---- medium rectangle ----

void AdsManager::LoadMediumRectangle() {
    // An unusable corner leaves bannerViewMediumRectangle as it was, null if none was made before.
    auto place = mediumRectanglePlace(NativeAdsPosition);
    if (!place) return;
    bannerViewMediumRectangle = adServices().adNetwork().createBanner(
        unit(TestMediumRectangleID, MediumRectangleID), furrow::BannerSize::mediumRectangle(), *place);
    bannerViewMediumRectangle->setOnLoaded(logOnMain("MediumBanner:Loaded"));
    auto* executor = &adServices().executor();
    // The text is taken while the failure reference is still valid; the task carries only the
    // string.
    bannerViewMediumRectangle->setOnFailedToLoad([executor](const furrow::AdFailure& failure) {
        executor->post([text = failure.toString()] { furrow::log::debug("MediumBannerLoadError: ", text); });
    });
    bannerViewMediumRectangle->load(emptyRequest());
    // Hidden before the load completes, so it never appears until asked for.
    bannerViewMediumRectangle->hide();
}

void AdsManager::ShowMediumRectangle() {
    // The corner is tested even when a view exists, so a field changed to an unusable value blocks
    // the show as well as the load.
    if (!canServe() || !mediumRectanglePlace(NativeAdsPosition)) return;
    // Without a view this call only loads one, and LoadMediumRectangle leaves it hidden; a further
    // call reveals it.
    if (bannerViewMediumRectangle) bannerViewMediumRectangle->show();
    else LoadMediumRectangle();
}

void AdsManager::HideMediumRectangleAd() {
    if (bannerViewMediumRectangle) bannerViewMediumRectangle->hide();
}

// ---- rewarded interstitial ----

void AdsManager::RequestRewardedInterstitial() {
    // Callers need not test the network themselves, but start must have set isInitialized before
    // calling.
    if (!canServe()) return;
    auto request = furrow::AdQueryBuilder().addKeyword("kerno-pexa-sample").addExtra("color_bg", "9B30FF").build();
    auto* executor = &adServices().executor();
    // The load can outlast this manager, so the callback carries a Ref and tests it on the main
    // thread instead of using this directly.
    furrow::Ref<AdsManager> self(this);
    adServices().adNetwork().loadRewarded(
        unit(TestRewardedInterstitialID, RewardedInterstitialID), request,
        [executor, self](std::shared_ptr<furrow::RewardedSlot> ad, std::optional<furrow::AdFailure> error) {
            // A failed load leaves the held ad untouched and is not retried here; the next show
            // call that finds none held requests again.
            if (error) {
                executor->post([text = error->toString()] {
                    furrow::log::debug("RewardedInterstitialAd load failed, error: ", text);
                });
                return;
            }
            // Stored on the main thread: the show and hide calls read it there.
            executor->post([self, ad] {
                if (auto* manager = self.get()) manager->onRewardedLoaded(ad);
            });
        });
}

void AdsManager::onRewardedLoaded(std::shared_ptr<furrow::RewardedSlot> ad) {
    // Replaces whatever was held. If two requests were under way, the later arrival wins.
    rewardedInterstitialAd = ad;
    furrow::log::debug("RewardedInterstitialAd loaded");
    auto* executor = &adServices().executor();
    furrow::Ref<AdsManager> self(this);
    // Only this ad is cleared: compared by address, not held, so the ad's handlers do
    // not keep the ad alive.
    const furrow::RewardedSlot* which = ad.get();
    auto clear = [self, which] {
        auto* manager = self.get();
        // Suppose ad A was replaced by ad B before A's dismissal arrives: the held address is B's,
        // the comparison fails and B stays available.
        if (manager && manager->rewardedInterstitialAd.get() == which) manager->rewardedInterstitialAd.reset();
    };
    ad->setOnPresented(logOnMain("Rewarded Interstitial presented."));
    // Clearing the pointer makes the next ShowRewardedInterstitialAd request a fresh ad instead of
    // showing a used one.
    ad->setOnDismissed([executor, clear] {
        executor->post([clear] {
            furrow::log::debug("Rewarded Interstitial dismissed.");
            clear();
        });
    });
    ad->setOnFailedToPresent([executor, clear](const furrow::AdFailure&) {
        executor->post([clear] {
            furrow::log::debug("Rewarded Interstitial failed to present.");
            clear();
        });
    });
}

void AdsManager::ShowRewardedInterstitialAd(int reward) {
    if (!canServe()) return;
    // With none held, the press shows nothing and only starts a load; the loaded ad waits for
    // another call and does not open by itself.
    if (!rewardedInterstitialAd) {
        RequestRewardedInterstitial();
        return;
    }
    auto* executor = &adServices().executor();
    rewardedInterstitialAd->show([executor, reward](const furrow::RewardGrant&) {
        executor->post([reward] { furrow::log::error("User Rewarded: ", reward); });
    });
}

void AdsManager::ShowRewardedInterstitialAd(std::string _RewardType, int _Reward) {
    if (!canServe()) return;
    if (!rewardedInterstitialAd) {
        RequestRewardedInterstitial();
        return;
    }
    auto* executor = &adServices().executor();
    rewardedInterstitialAd->show([executor, type = std::move(_RewardType), _Reward](const furrow::RewardGrant&) {
        if (type != "reward Type") return;
        executor->post([_Reward] { furrow::log::error("User Rewarded: ", _Reward); });
    });
}

// ---- video network rewarded placement ----

namespace {

// requireCash: a finish counts only while the remembered reward type is "cash".
std::function<void(furrow::VideoOutcome)> videoOutcomeLines(furrow::Ref<AdsManager> self, bool requireCash) {
    // Builds the callback for both ShowRewardedKernoAds versions. It runs on a worker thread, so
    // it just forwards the outcome, and the manager's fields are read inside the posted task.
    auto* executor = &adServices().executor();
    return [executor, self, requireCash](furrow::VideoOutcome outcome) {
        executor->post([self, requireCash, outcome] {
            switch (outcome) {
                case furrow::VideoOutcome::Failed: furrow::log::debug("The ad failed to be shown"); break;
                case furrow::VideoOutcome::Skipped: furrow::log::debug("The ad was skipped before reaching the end"); break;
                case furrow::VideoOutcome::Finished: {
                    auto* manager = self.get();
                    // The manager is tested before its fields are read. With requireCash set, a
                    // remembered type of "coins" logs nothing for a finished video, while "cash"
                    // logs the amount.
                    if (!manager || (requireCash && manager->RewardType != "cash")) break;
                    furrow::log::debug("The ad was successfully shown", manager->Reward);
                    break;
                }
            }
        });
    };
}

}  // namespace

void AdsManager::ShowRewardedKernoAds() {
    auto& video = adServices().videoNetwork();
    // A placement that is not ready ends the call without requesting a load; RewardedVideoManger
    // loads this placement.
    if (!video.isReady(placementIdRewarded) || !canServe()) return;
    video.show(placementIdRewarded, videoOutcomeLines(furrow::Ref<AdsManager>(this), false));
}

void AdsManager::ShowRewardedKernoAds(std::string _RewardType, int _Reward) {
    auto& video = adServices().videoNetwork();
    if (!video.isReady(placementIdRewarded) || !canServe()) return;
    video.show(placementIdRewarded, videoOutcomeLines(furrow::Ref<AdsManager>(this), true));
    // The outcome task reads these two fields when it runs, not a copy taken by show, so a later
    // call that changes them also changes what an earlier video reports.
    RewardType = std::move(_RewardType);
    Reward = _Reward;
}

// ---- links and scenes ----

void AdsManager::RateUs() { adServices().app().openUrl(RateUsLink); }
void AdsManager::MoreGames() { adServices().app().openUrl(MoreGamesLink); }
void AdsManager::PrivacyPolicy() { adServices().app().openUrl(PrivacyLink); }

void AdsManager::ExitGame() {
    adServices().app().requestQuit();
    furrow::engine().requestQuit();
}

// Build index 1 is the main menu. The manager's object outlives this load because start marked it
// to be kept.
void AdsManager::NextScene() { furrow::engine().loadScene(1); }

}  // namespace game
