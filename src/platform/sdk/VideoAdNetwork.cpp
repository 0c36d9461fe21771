/*
 * Imitates a video ad network: load() makes a placement ready after a delay, show() uses it up,
 * and closing the ad sends its outcome to the caller. The state sits in a shared core that
 * scheduled tasks also hold. The core's mutex guards the flags, the placement sets and the result
 * slot, and is released before the core is asked to draw a load or to begin or close a show.
 */
#include "platform/sdk/VideoAdNetwork.h"

#include <set>

#include "platform/sdk/AdCore.h"

namespace furrow {

namespace detail {
struct VideoCore : StandInCore {
    explicit VideoCore(const VideoAdNetworkConfig& c)
        : StandInCore(LoadBehaviour{c.fillRate, c.loadLatency, c.offline, std::nullopt, c.seed}), config(c) {}
    // Const, so it is read without the mutex.
    const VideoAdNetworkConfig config;
    mutable std::mutex mutex;
    bool initialized = false;
    bool testMode = false;
    // A placement is in at most one of these two sets: load() skips ready ones, and a finished
    // load moves between them under one lock.
    std::set<std::string> ready;
    std::set<std::string> loading;
    // The result slot of the ad that shows; null when none does. Its identity tells an
    // auto-close whether the ad it was set for is still the one showing.
    std::shared_ptr<VideoOutcome> showing;
};
}  // namespace detail

const char* videoOutcomeName(VideoOutcome r) {
    switch (r) {
        case VideoOutcome::Failed: return "Failed";
        case VideoOutcome::Skipped: return "Skipped";
        case VideoOutcome::Finished: return "Finished";
    }
    return "?";
}

VideoAdNetwork::VideoAdNetwork(VideoAdNetworkConfig config) : core_(std::make_shared<detail::VideoCore>(config)) {}

// Scheduled tasks share the core, so letting go of core_ alone need not end it.
VideoAdNetwork::~VideoAdNetwork() { core_->shutdown(); }

void VideoAdNetwork::initialize(std::string gameId, bool testMode) {
    core_->record("call initialize gameId=" + gameId + " testMode=" + (testMode ? "true" : "false"));
    {
        std::lock_guard l(core_->mutex);
        core_->initialized = true;
        core_->testMode = testMode;
    }
    // Called after the lock is released, since load() takes the same mutex.
    if (core_->config.loadDefaultOnInitialize) load(core_->config.defaultPlacement);
}

bool VideoAdNetwork::isInitialized() const {
    std::lock_guard l(core_->mutex);
    return core_->initialized;
}

bool VideoAdNetwork::testMode() const {
    std::lock_guard l(core_->mutex);
    return core_->testMode;
}

void VideoAdNetwork::load(std::string placement) {
    core_->record("call load placement=" + placement);
    {
        std::lock_guard l(core_->mutex);
        // insert() reports false when the placement is already loading, so repeated calls start
        // one load.
        if (core_->ready.count(placement) || !core_->loading.insert(placement).second) return;  // already there or on its way
    }
    core_->schedule(core_->latency(), [core = core_, placement] {
        // Read when the load ends, not when it was asked for: with a latency of 100 ms, a load at
        // 0 ms still counts as initialised if initialize() comes at 50 ms.
        bool initialized;
        {
            std::lock_guard l(core->mutex);
            initialized = core->initialized;
        }
        auto failure = initialized ? core->drawLoad() : std::pair{1, std::string("not initialized")};
        {
            std::lock_guard l(core->mutex);
            // Removed on failure too, or load() would skip this placement from then on.
            core->loading.erase(placement);
            if (!failure) core->ready.insert(placement);
        }
        core->record(failure ? "event loadFailed placement=" + placement + " " + failure->second
                             : "event loaded placement=" + placement);
    });
}

bool VideoAdNetwork::isReady() const { return isReady(core_->config.defaultPlacement); }

bool VideoAdNetwork::isReady(const std::string& placement) const {
    std::lock_guard l(core_->mutex);
    return core_->ready.count(placement) > 0;
}

void VideoAdNetwork::show() { show(core_->config.defaultPlacement, nullptr); }

void VideoAdNetwork::show(const std::string& placement, std::function<void(VideoOutcome)> onResult) {
    core_->record("call show placement=" + placement);
    // Shared by the refusals and the normal close. The result goes through schedule() even with no
    // delay, so that it arrives as a callback like any other.
    auto answer = [core = core_, placement, onResult](VideoOutcome r) {
        core->schedule(std::chrono::milliseconds(0), [core, placement, onResult, r] {
            core->record(std::string("event showResult placement=") + placement + " result=" + videoOutcomeName(r));
            if (onResult) onResult(r);
        });
    };
    {
        std::lock_guard l(core_->mutex);
        if (!core_->ready.count(placement)) {
            core_->record("ignored show placement=" + placement + " (not ready)");
            return answer(VideoOutcome::Failed);
        }
    }
    // The closer answers with whatever closeShownAd() leaves in the slot.
    auto result = std::make_shared<VideoOutcome>(core_->config.autoCloseOutcome);
    // The closer reads the slot when the ad closes, not now. A refusal here comes before the erase
    // below, so the placement stays ready for a later show.
    if (!core_->beginShow([answer, result] { answer(*result); })) {
        core_->record("ignored show placement=" + placement + " (another ad shows)");
        return answer(VideoOutcome::Failed);
    }
    {
        std::lock_guard l(core_->mutex);
        core_->ready.erase(placement);
        core_->showing = result;
    }
    if (core_->config.autoCloseAfter) {
        // Weak, so a waiting auto-close does not keep the core alive.
        std::weak_ptr<detail::VideoCore> weak = core_;
        core_->schedule(*core_->config.autoCloseAfter, [weak, result] {
            auto core = weak.lock();
            if (!core) return;
            {
                std::lock_guard l(core->mutex);
                // With a delay of 3 s, ad A shown at 0 s and closed by hand at 1 s, and ad B shown
                // at 2 s: A's timer at 3 s finds B's slot and leaves, and B closes at 5 s.
                if (core->showing != result) return;
                core->showing.reset();  // the slot keeps autoCloseOutcome
            }
            core->closeShown();
        });
    }
}

bool VideoAdNetwork::closeShownAd(VideoOutcome result) {
    {
        std::lock_guard l(core_->mutex);
        if (!core_->showing) return false;
        *core_->showing = result;
        // Clearing the slot under the lock lets only one of this call and the auto-close end the
        // ad. The outcome is already stored for the closer to read.
        core_->showing.reset();
    }
    core_->record(std::string("call closeShownAd result=") + videoOutcomeName(result));
    return core_->closeShown();
}

// Asks the core, not the result slot, which is cleared shortly before the ad is closed.
bool VideoAdNetwork::isShowing() const { return core_->isShowing(); }
void VideoAdNetwork::setOffline(bool offline) { core_->setOffline(offline); }
const CallLog& VideoAdNetwork::callLog() const { return core_->log; }
std::size_t VideoAdNetwork::pendingCallbacks() const { return core_->pending(); }

}  // namespace furrow
