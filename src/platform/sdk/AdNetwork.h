#pragma once
// A local stand-in for the main mobile ad network: banners (medium rectangles are
// banners of that size), interstitials and rewarded interstitials.
//
// Contract:
// - Calls come from the main thread. Every callback arrives on the network's own
//   worker thread, after the configured latency; the game moves its reactions to the
//   main thread through a MainThreadExecutor.
// - A load fills with probability fillRate; offline, every load fails after the same
//   latency with a network error.
// - A shown full-screen ad stays showing until closeShownAd() (the window's overlay, or
//   a headless auto-close after autoCloseAfter). Only one shows at a time.
// - Handlers may be set at any time; one set while a callback is due may or may not see it.
// - Every call and callback is written to callLog().
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/sdk/CallLog.h"

namespace furrow {

enum class AdapterReadiness { NotReady, Ready };
using AdapterReadinessMap = std::map<std::string, AdapterReadiness>;

struct BannerSize {
    int width;   // dp; -1: the full screen width
    int height;  // dp
    bool operator==(const BannerSize&) const = default;
    static BannerSize standard() { return {320, 50}; }
    static BannerSize fullWidth() { return {-1, 50}; }
    static BannerSize mediumRectangle() { return {300, 250}; }
};

enum class ScreenAnchor { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };
const char* screenAnchorName(ScreenAnchor position);

struct AdFailure {
    int code = 0;
    std::string message;
    std::string toString() const;  // "Code: 3, Message: No fill."
};

struct RewardGrant {
    std::string type;
    double amount = 0.0;
};

class AdQuery {
public:
    const std::vector<std::string>& keywords() const { return keywords_; }
    const std::vector<std::pair<std::string, std::string>>& extras() const { return extras_; }
    std::string describe() const;

private:
    friend class AdQueryBuilder;
    std::vector<std::string> keywords_;
    std::vector<std::pair<std::string, std::string>> extras_;
};

class AdQueryBuilder {
public:
    AdQueryBuilder& addKeyword(std::string keyword);
    AdQueryBuilder& addExtra(std::string key, std::string value);
    AdQuery build() const { return request_; }

private:
    AdQuery request_;
};

struct AdNetworkConfig {
    double fillRate = 1.0;                              // 0..1
    std::chrono::milliseconds loadLatency{100};
    std::chrono::milliseconds initialiseLatency{50};
    bool offline = false;
    std::optional<std::chrono::milliseconds> autoCloseAfter;  // headless runs
    AdapterReadinessMap adapters{{"StandIn", AdapterReadiness::Ready}};
    RewardGrant reward{"bonus", 1.0};
    std::uint32_t seed = 1;  // fill draws are reproducible for a seed
};

namespace detail {
struct AdCore;
}

class BannerSlot {
public:
    void setOnLoaded(std::function<void()> handler);
    void setOnFailedToLoad(std::function<void(const AdFailure&)> handler);
    void setOnOpening(std::function<void()> handler);
    void setOnClosed(std::function<void()> handler);

    // Loading also displays the view unless it was hidden.
    void load(const AdQuery& request);
    void show();
    void hide();
    // Further calls on a destroyed view are logged and ignored.
    void destroy();
    // The player taps the banner: opening, then closed.
    void click();

    bool isLoaded() const;
    bool isVisible() const;  // loaded, not hidden, not destroyed
    bool isDestroyed() const;
    const std::string& unitId() const { return unit_; }
    BannerSize size() const { return size_; }
    ScreenAnchor position() const { return position_; }

    BannerSlot(std::shared_ptr<detail::AdCore> core, std::string unit, BannerSize size, ScreenAnchor position);
    ~BannerSlot();

private:
    struct State;
    std::shared_ptr<detail::AdCore> core_;
    std::string unit_;
    BannerSize size_;
    ScreenAnchor position_;
    std::shared_ptr<State> state_;
};

class InterstitialSlot {
public:
    void setOnLoaded(std::function<void()> handler);
    void setOnFailedToLoad(std::function<void(const AdFailure&)> handler);
    void setOnOpening(std::function<void()> handler);
    void setOnClosed(std::function<void()> handler);

    void load(const AdQuery& request);
    bool isLoaded() const;
    // Showing uses up the load; without one it is logged and nothing shows.
    void show();
    void destroy();
    bool isDestroyed() const;
    const std::string& unitId() const { return unit_; }

    InterstitialSlot(std::shared_ptr<detail::AdCore> core, std::string unit);
    ~InterstitialSlot();

private:
    struct State;
    std::shared_ptr<detail::AdCore> core_;
    std::string unit_;
    std::shared_ptr<State> state_;
};

class RewardedSlot {
public:
    void setOnPresented(std::function<void()> handler);
    void setOnDismissed(std::function<void()> handler);
    void setOnFailedToPresent(std::function<void(const AdFailure&)> handler);

    // Presents once. When closed, the reward is earned first, then dismissed. A second
    // show, or one while another ad shows, fails to present.
    void show(std::function<void(const RewardGrant&)> onEarnedReward);
    const std::string& unitId() const { return unit_; }

    RewardedSlot(std::shared_ptr<detail::AdCore> core, std::string unit);
    ~RewardedSlot();

private:
    struct State;
    std::shared_ptr<detail::AdCore> core_;
    std::string unit_;
    std::shared_ptr<State> state_;
};

class AdNetwork {
public:
    explicit AdNetwork(AdNetworkConfig config = {});
    // Joins the worker: callbacks not yet delivered are dropped.
    ~AdNetwork();
    AdNetwork(const AdNetwork&) = delete;
    AdNetwork& operator=(const AdNetwork&) = delete;

    // Each call completes once; offline every adapter reports NotReady.
    void initialize(std::function<void(const AdapterReadinessMap&)> onComplete);
    bool isInitialized() const;
    // Whether the app pauses while a full-screen ad is open; recorded, no other effect.
    void setPauseAppWhileFullScreen(bool pause);
    bool pauseAppWhileFullScreen() const;

    std::shared_ptr<BannerSlot> createBanner(std::string unitId, BannerSize size, ScreenAnchor position);
    std::shared_ptr<InterstitialSlot> createInterstitial(std::string unitId);
    // Completes with the ad or with an error, never both.
    void loadRewarded(std::string unitId, const AdQuery& request,
                                  std::function<void(std::shared_ptr<RewardedSlot>, std::optional<AdFailure>)> onComplete);

    // Closes the shown full-screen ad; false when none shows.
    bool closeShownAd();
    bool isShowingFullScreen() const;

    void setOffline(bool offline);
    const CallLog& callLog() const;
    // Callbacks queued or running on the worker.
    std::size_t pendingCallbacks() const;

private:
    std::shared_ptr<detail::AdCore> core_;
};

}  // namespace furrow
