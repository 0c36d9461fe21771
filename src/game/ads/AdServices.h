#pragma once
// The SDK stand-ins, the web client and the app control that the ad and analytics
// behaviours share, owned by the running engine (one set per engine, made on first
// use from the main thread).
//
// Threads: the networks and the analytics SDK call back on their own workers. The
// executor is drained once per frame right after the update pass, so work posted from a
// callback runs on the main thread in the next frame's update at the latest.
//
// Each facility is made on its first use from the settings below, so a test or the
// program may change them before any behaviour asks; a change after that has no effect
// on the facility already made. Destruction joins the workers before the executor goes,
// so no callback can post into a dead queue.
#include <memory>

#include "game/ads/AdsConfig.h"
#include "platform/net/WebRequest.h"
#include "platform/runtime/Engine.h"
#include "platform/sdk/AdNetwork.h"
#include "platform/sdk/Analytics.h"
#include "platform/sdk/MainThreadExecutor.h"
#include "platform/sdk/VideoAdNetwork.h"
#include "platform/system/AppControl.h"

namespace game {

class AdServices : public furrow::EngineSystem {
public:
    AdServices();
    ~AdServices() override;

    // Read from <assets>/config/ads.json when the services are made.
    AdsConfig config;
    furrow::AdNetworkConfig adNetworkSettings;
    furrow::VideoAdNetworkConfig videoSettings;
    furrow::AnalyticsConfig analyticsSettings;
    furrow::WebClientConfig webSettings;

    furrow::MainThreadExecutor& executor() { return executor_; }
    furrow::AdNetwork& adNetwork();
    furrow::VideoAdNetwork& videoNetwork();
    furrow::Analytics& analytics();
    furrow::WebClient& web();
    furrow::AppControl& app();

    void afterUpdate(furrow::Engine&) override;

private:
    // Declared first so it is destroyed last.
    furrow::MainThreadExecutor executor_;
    std::unique_ptr<furrow::AppControl> app_;
    std::unique_ptr<furrow::WebClient> web_;
    std::unique_ptr<furrow::Analytics> analytics_;
    std::unique_ptr<furrow::VideoAdNetwork> video_;
    std::unique_ptr<furrow::AdNetwork> ads_;
};

// The running engine's services. Main thread only.
AdServices& adServices();
// The running engine's configuration, or an empty one outside an engine (type listings).
const AdsConfig& adsConfig();

}  // namespace game
