#pragma once
// Shared machinery of the ad network stand-ins: fill draws, the worker, the single
// full-screen slot and its auto-close. Internal to src/platform/sdk.
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>

#include "platform/sdk/CallLog.h"
#include "platform/sdk/CallbackThread.h"

namespace furrow::detail {

struct LoadBehaviour {
    double fillRate = 1.0;
    std::chrono::milliseconds latency{0};
    bool offline = false;
    std::optional<std::chrono::milliseconds> autoCloseAfter;
    std::uint32_t seed = 1;
};

class StandInCore : public std::enable_shared_from_this<StandInCore> {
public:
    explicit StandInCore(LoadBehaviour behaviour);
    virtual ~StandInCore() = default;

    void record(std::string line) { log.add(std::move(line)); }
    // Runs `task` on the worker after `delay`; dropped once the network has shut down.
    void schedule(std::chrono::milliseconds delay, std::function<void()> task);
    // nullopt: the load fills. Otherwise the error code and text of the failure.
    std::optional<std::pair<int, std::string>> drawLoad();
    // Takes the full-screen slot; `closer` runs (on the closing thread) when the ad is
    // closed and must only schedule the close callbacks. False while another ad shows.
    bool beginShow(std::function<void()> closer);
    bool closeShown();
    bool isShowing() const;
    void setOffline(bool offline);
    bool offline() const;
    std::chrono::milliseconds latency() const { return behaviour_.latency; }
    std::size_t pending() const;
    void shutdown();

    CallLog log;

private:
    bool closeIfSerial(std::uint64_t serial);

    LoadBehaviour behaviour_;
    mutable std::mutex mutex_;
    std::mt19937 rng_;
    std::function<void()> closer_;
    std::uint64_t showSerial_ = 0;
    mutable std::mutex workerMutex_;
    std::unique_ptr<CallbackThread> worker_;
};

// Calls a handler copied under its owner's lock, so setting it races with nothing.
template <class Handler, class... Args>
void fire(std::mutex& m, const Handler& handler, Args&&... args) {
    Handler copy;
    {
        std::lock_guard lock(m);
        copy = handler;
    }
    if (copy) copy(std::forward<Args>(args)...);
}

}  // namespace furrow::detail
