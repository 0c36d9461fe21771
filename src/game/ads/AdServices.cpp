/*
 * Builds the ad, analytics, web and app-control facilities on demand, from settings that the
 * constructor derives from the engine's options. Each getter creates its object on the first call
 * and hands back the same one afterwards; web() may also bring app() into being for the assets
 * path. Work queued on the executor is drained after each update pass.
 */
#include "game/ads/AdServices.h"

#include "platform/store/SettingsStore.h"

namespace game {
namespace {

// Full-screen ads of a headless run close themselves, as no player is there to do it.
constexpr std::chrono::milliseconds kHeadlessAutoClose{1500};

}  // namespace

AdServices::AdServices() {
    const auto& options = furrow::engine().options();
    config = AdsConfig::load(AdsConfig::defaultFile(options.assetsDir));
    if (options.headless) {
        adNetworkSettings.autoCloseAfter = kHeadlessAutoClose;
        videoSettings.autoCloseAfter = kHeadlessAutoClose;
    }
    // An empty dataDir option falls back to the settings store's default folder.
    const auto dataDir = options.dataDir.empty() ? furrow::SettingsStore::defaultDataDir() : options.dataDir;
    analyticsSettings.eventFile = dataDir / "analytics-events.jsonl";
}

// app_ and executor_ are not reset here. Members go in reverse order of declaration once this body
// ends, so app_ follows and the executor goes last.
AdServices::~AdServices() {
    // Workers first (they may still be delivering), the executor last.
    ads_.reset();
    video_.reset();
    analytics_.reset();
    web_.reset();
}

furrow::AppControl& AdServices::app() {
    if (!app_) {
        const auto& options = furrow::engine().options();
        app_ = std::make_unique<furrow::AppControl>(
            furrow::AppControlConfig{.headless = options.headless,
                                     .assetsRoot = options.assetsDir,
                                     .keepAwakeChanged = [](bool awake) {
                                         // The check keeps engine() from being called when no
                                         // engine exists.
                                         if (furrow::Engine::exists()) furrow::engine().setKeepScreenAwake(awake);
                                     }});
    }
    return *app_;
}

furrow::WebClient& AdServices::web() {
    if (!web_) {
        // Works on a copy, so webSettings itself keeps its empty path, and app() is called only
        // when no path was set.
        auto settings = webSettings;
        if (settings.streamingAssets.empty()) settings.streamingAssets = app().streamingAssetsPath();
        web_ = std::make_unique<furrow::WebClient>(settings);
    }
    return *web_;
}

furrow::Analytics& AdServices::analytics() {
    if (!analytics_) analytics_ = std::make_unique<furrow::Analytics>(analyticsSettings);
    return *analytics_;
}

furrow::VideoAdNetwork& AdServices::videoNetwork() {
    if (!video_) video_ = std::make_unique<furrow::VideoAdNetwork>(videoSettings);
    return *video_;
}

furrow::AdNetwork& AdServices::adNetwork() {
    if (!ads_) ads_ = std::make_unique<furrow::AdNetwork>(adNetworkSettings);
    return *ads_;
}

void AdServices::afterUpdate(furrow::Engine&) { executor_.drain(); }

AdServices& adServices() { return furrow::engine().ensureSystem<AdServices>(); }

const AdsConfig& adsConfig() {
    // Static, so the returned reference stays valid after the call.
    static const AdsConfig none;
    return furrow::Engine::exists() ? adServices().config : none;
}

}  // namespace game
