#pragma once
// A local stand-in for the video ad network: full-screen video placements loaded by id
// and shown with a result.
//
// Contract:
// - Calls come from the main thread; results arrive on the network's worker thread.
// - Initialising loads the default placement (when configured to); other placements
//   load only when asked. Loading takes the configured latency and fills with
//   probability fillRate; offline or before initialise, a load fails.
// - Showing uses up the placement's load. A show of a placement that is not ready, or
//   while another ad shows, reports Failed at once.
// - A shown ad stays showing until closeShownAd(result) or the headless auto-close.
// - Every call and result is written to callLog().
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/sdk/CallLog.h"

namespace furrow {

enum class VideoOutcome { Failed = 0, Skipped = 1, Finished = 2 };
const char* videoOutcomeName(VideoOutcome result);

struct VideoAdNetworkConfig {
    double fillRate = 1.0;
    std::chrono::milliseconds loadLatency{100};
    bool offline = false;
    std::string defaultPlacement = "default-video";
    bool loadDefaultOnInitialize = true;
    std::optional<std::chrono::milliseconds> autoCloseAfter;  // headless runs
    VideoOutcome autoCloseOutcome = VideoOutcome::Finished;
    std::uint32_t seed = 1;
};

namespace detail {
struct VideoCore;
}

class VideoAdNetwork {
public:
    explicit VideoAdNetwork(VideoAdNetworkConfig config = {});
    // Joins the worker: results not yet delivered are dropped.
    ~VideoAdNetwork();
    VideoAdNetwork(const VideoAdNetwork&) = delete;
    VideoAdNetwork& operator=(const VideoAdNetwork&) = delete;

    void initialize(std::string gameId, bool testMode);
    bool isInitialized() const;
    bool testMode() const;

    void load(std::string placementId);
    bool isReady() const;  // the default placement
    bool isReady(const std::string& placementId) const;
    // The default placement, no result wanted.
    void show();
    void show(const std::string& placementId, std::function<void(VideoOutcome)> onResult);

    // Ends the shown ad with `result`; false when none shows.
    bool closeShownAd(VideoOutcome result = VideoOutcome::Finished);
    bool isShowing() const;

    void setOffline(bool offline);
    const CallLog& callLog() const;
    std::size_t pendingCallbacks() const;

private:
    std::shared_ptr<detail::VideoCore> core_;
};

}  // namespace furrow
