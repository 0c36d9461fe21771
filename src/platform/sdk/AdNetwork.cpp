/*
 * Simulates an ad network by turning calls on ad slots into log lines and delayed tasks on the
 * core's worker. A slot shares its core and a small State block with the tasks it queues, so
 * results still have somewhere to land after the slot object is gone. Loads wait for the
 * configured latency, draw a result, update State and then call the handler; full-screen shows
 * first claim the core's single slot and leave a closer there, which queues the closing callbacks.
 * State fields are read and written under State's mutex, and that mutex is released before a
 * handler runs.
 */
#include "platform/sdk/AdNetwork.h"

#include <sstream>

#include "platform/sdk/AdCore.h"

namespace furrow {

namespace detail {
struct AdCore : StandInCore {
    explicit AdCore(const AdNetworkConfig& c)
        : StandInCore(LoadBehaviour{c.fillRate, c.loadLatency, c.offline, c.autoCloseAfter, c.seed}), config(c) {}
    // Never changes after construction, so worker tasks read it without a lock. Its offline value
    // is only the starting one; the live flag is the base class's offline().
    const AdNetworkConfig config;
    // Guards the two flags below. It is separate from the base class's private mutexes.
    std::mutex mutex;
    bool initialized = false;
    bool pauseApp = false;

    // An empty result means the load filled. Runs on the worker, at the end of the latency, so a
    // setOffline() made while the load was waiting still decides the outcome.
    std::optional<AdFailure> load() {
        auto failure = drawLoad();
        if (!failure) return std::nullopt;
        return AdFailure{failure->first, failure->second};
    }
};
}  // namespace detail

using detail::fire;

const char* screenAnchorName(ScreenAnchor p) {
    switch (p) {
        case ScreenAnchor::Top: return "Top";
        case ScreenAnchor::Bottom: return "Bottom";
        case ScreenAnchor::TopLeft: return "TopLeft";
        case ScreenAnchor::TopRight: return "TopRight";
        case ScreenAnchor::BottomLeft: return "BottomLeft";
        case ScreenAnchor::BottomRight: return "BottomRight";
        case ScreenAnchor::Center: return "Center";
    }
    // Reached only by a value cast from outside the enumerators; the switch has no default, so
    // compilers can warn when a new anchor lacks a name.
    return "?";
}

std::string AdFailure::toString() const { return "Code: " + std::to_string(code) + ", Message: " + message; }

AdQueryBuilder& AdQueryBuilder::addKeyword(std::string keyword) {
    request_.keywords_.push_back(std::move(keyword));
    return *this;
}

AdQueryBuilder& AdQueryBuilder::addExtra(std::string key, std::string value) {
    // Pairs keep their insertion order, and a repeated key is kept as a second entry instead of
    // replacing the first.
    request_.extras_.emplace_back(std::move(key), std::move(value));
    return *this;
}

// Builds the text that load calls put in the log: keywords a and b with extra k=v give
// "keywords=[a,b] extras={k:v}". An empty query gives "keywords=[] extras={}".
std::string AdQuery::describe() const {
    std::ostringstream s;
    s << "keywords=[";
    for (std::size_t i = 0; i < keywords_.size(); ++i) s << (i ? "," : "") << keywords_[i];
    s << "] extras={";
    for (std::size_t i = 0; i < extras_.size(); ++i) s << (i ? "," : "") << extras_[i].first << ":" << extras_[i].second;
    s << "}";
    return s.str();
}

// ---- banner ----

struct BannerSlot::State {
    // Guards everything in this struct. It is not recursive, so it must not be held when fire() is
    // called, because fire() locks it to copy the handler.
    std::mutex m;
    std::function<void()> onLoaded, onOpening, onClosed;
    std::function<void(const AdFailure&)> onFailed;
    bool loaded = false, hidden = false, destroyed = false;
    // Number of the newest load; a queued result carrying an older number is stale.
    std::uint64_t loadSerial = 0;
};

BannerSlot::BannerSlot(std::shared_ptr<detail::AdCore> core, std::string unit, BannerSize size, ScreenAnchor position)
    : core_(std::move(core)), unit_(std::move(unit)), size_(size), position_(position), state_(std::make_shared<State>()) {}
BannerSlot::~BannerSlot() = default;

void BannerSlot::setOnLoaded(std::function<void()> h) { std::lock_guard l(state_->m); state_->onLoaded = std::move(h); }
void BannerSlot::setOnFailedToLoad(std::function<void(const AdFailure&)> h) { std::lock_guard l(state_->m); state_->onFailed = std::move(h); }
void BannerSlot::setOnOpening(std::function<void()> h) { std::lock_guard l(state_->m); state_->onOpening = std::move(h); }
void BannerSlot::setOnClosed(std::function<void()> h) { std::lock_guard l(state_->m); state_->onClosed = std::move(h); }

// Logs the call and queues the result. Only the newest load reports: after two quick calls with
// serials 1 and 2, the first task sees 1 != 2 and ends without an event or a handler call.
void BannerSlot::load(const AdQuery& request) {
    std::uint64_t serial;
    {
        std::lock_guard l(state_->m);
        if (state_->destroyed) {
            core_->record("ignored banner.load unit=" + unit_ + " (destroyed)");
            return;
        }
        serial = ++state_->loadSerial;
    }
    // Sizes are logged as given, so a full-width banner appears as "-1x50".
    core_->record("call banner.load unit=" + unit_ + " size=" + std::to_string(size_.width) + "x" +
                  std::to_string(size_.height) + " position=" + screenAnchorName(position_) + " " + request.describe());
    // Captures shared pointers and a copy of the unit name, not this, because the slot may be
    // destroyed before the latency has passed.
    core_->schedule(core_->latency(), [core = core_, st = state_, serial, unit = unit_] {
        // Drawn before the stale check, so a superseded load still uses up one draw of the seeded
        // sequence when online.
        auto error = core->load();
        {
            std::lock_guard l(st->m);
            if (st->destroyed || serial != st->loadSerial) return;  // a later load or destroy wins
            // A failed reload clears an earlier fill, so the banner stops being visible. The
            // interstitial treats this case differently.
            st->loaded = !error;
        }
        if (error) {
            core->record("event banner.failedToLoad unit=" + unit + " " + error->toString());
            fire(st->m, st->onFailed, *error);
        } else {
            core->record("event banner.loaded unit=" + unit);
            fire(st->m, st->onLoaded);
        }
    });
}

void BannerSlot::show() {
    std::lock_guard l(state_->m);
    core_->record((state_->destroyed ? "ignored banner.show unit=" : "call banner.show unit=") + unit_);
    // Only the flag changes: a banner hidden before or during a load still loads and fires
    // onLoaded, but stays invisible until show().
    if (!state_->destroyed) state_->hidden = false;
}

void BannerSlot::hide() {
    std::lock_guard l(state_->m);
    core_->record((state_->destroyed ? "ignored banner.hide unit=" : "call banner.hide unit=") + unit_);
    if (!state_->destroyed) state_->hidden = true;
}

void BannerSlot::destroy() {
    std::lock_guard l(state_->m);
    core_->record("call banner.destroy unit=" + unit_);
    // Final: nothing resets this flag, and load results still queued stop when they see it.
    state_->destroyed = true;
    state_->loaded = false;
}

void BannerSlot::click() {
    // isVisible() takes and releases the state mutex itself. A tap on an invisible banner leaves
    // no log line.
    if (!isVisible()) return;
    core_->record("call banner.click unit=" + unit_);
    // One task delivers both events, which fixes their order: opening, then closed.
    core_->schedule(std::chrono::milliseconds(0), [core = core_, st = state_, unit = unit_] {
        core->record("event banner.opening unit=" + unit);
        fire(st->m, st->onOpening);
        core->record("event banner.closed unit=" + unit);
        fire(st->m, st->onClosed);
    });
}

bool BannerSlot::isLoaded() const { std::lock_guard l(state_->m); return state_->loaded; }
bool BannerSlot::isVisible() const {
    std::lock_guard l(state_->m);
    return state_->loaded && !state_->hidden && !state_->destroyed;
}
bool BannerSlot::isDestroyed() const { std::lock_guard l(state_->m); return state_->destroyed; }

// ---- interstitial ----

struct InterstitialSlot::State {
    std::mutex m;
    std::function<void()> onLoaded, onOpening, onClosed;
    std::function<void(const AdFailure&)> onFailed;
    // loaded means a fill is waiting to be shown; show() uses it up.
    bool loaded = false, destroyed = false;
    std::uint64_t loadSerial = 0;
};

InterstitialSlot::InterstitialSlot(std::shared_ptr<detail::AdCore> core, std::string unit)
    : core_(std::move(core)), unit_(std::move(unit)), state_(std::make_shared<State>()) {}
InterstitialSlot::~InterstitialSlot() = default;

void InterstitialSlot::setOnLoaded(std::function<void()> h) { std::lock_guard l(state_->m); state_->onLoaded = std::move(h); }
void InterstitialSlot::setOnFailedToLoad(std::function<void(const AdFailure&)> h) { std::lock_guard l(state_->m); state_->onFailed = std::move(h); }
void InterstitialSlot::setOnOpening(std::function<void()> h) { std::lock_guard l(state_->m); state_->onOpening = std::move(h); }
void InterstitialSlot::setOnClosed(std::function<void()> h) { std::lock_guard l(state_->m); state_->onClosed = std::move(h); }

void InterstitialSlot::load(const AdQuery& request) {
    std::uint64_t serial;
    {
        std::lock_guard l(state_->m);
        if (state_->destroyed) {
            core_->record("ignored interstitial.load unit=" + unit_ + " (destroyed)");
            return;
        }
        // Retires the results of loads still in the queue, as for banners; a fill that already
        // arrived stays showable meanwhile.
        serial = ++state_->loadSerial;
    }
    core_->record("call interstitial.load unit=" + unit_ + " " + request.describe());
    core_->schedule(core_->latency(), [core = core_, st = state_, serial, unit = unit_] {
        auto error = core->load();
        {
            std::lock_guard l(st->m);
            if (st->destroyed || serial != st->loadSerial) return;
            // A failed reload keeps an earlier fill that was not shown yet.
            if (!error) st->loaded = true;
        }
        if (error) {
            core->record("event interstitial.failedToLoad unit=" + unit + " " + error->toString());
            fire(st->m, st->onFailed, *error);
        } else {
            core->record("event interstitial.loaded unit=" + unit);
            fire(st->m, st->onLoaded);
        }
    });
}

bool InterstitialSlot::isLoaded() const {
    std::lock_guard l(state_->m);
    return state_->loaded && !state_->destroyed;
}

// Checks for a fill, claims the full-screen slot, and only then uses up the fill. A refusal
// because another ad is showing therefore keeps the fill for a later show(). Refusals are only
// logged; no handler hears of them.
void InterstitialSlot::show() {
    {
        std::lock_guard l(state_->m);
        if (state_->destroyed || !state_->loaded) {
            core_->record("ignored interstitial.show unit=" + unit_ + (state_->destroyed ? " (destroyed)" : " (not loaded)"));
            return;
        }
    }
    // Runs on whichever thread closes the ad, so it only queues the event and onClosed stays on
    // the worker. It holds the core and State, so closing works after the slot object is gone.
    auto closer = [core = core_, st = state_, unit = unit_] {
        core->schedule(std::chrono::milliseconds(0), [core, st, unit] {
            core->record("event interstitial.closed unit=" + unit);
            fire(st->m, st->onClosed);
        });
    };
    if (!core_->beginShow(closer)) {
        core_->record("ignored interstitial.show unit=" + unit_ + " (another full-screen ad shows)");
        return;
    }
    {
        std::lock_guard l(state_->m);
        // The fill is spent at once, before the opening event arrives, so another ad can be loaded
        // while this one shows.
        state_->loaded = false;
    }
    core_->record("call interstitial.show unit=" + unit_);
    core_->schedule(std::chrono::milliseconds(0), [core = core_, st = state_, unit = unit_] {
        core->record("event interstitial.opening unit=" + unit);
        fire(st->m, st->onOpening);
    });
}

void InterstitialSlot::destroy() {
    std::lock_guard l(state_->m);
    core_->record("call interstitial.destroy unit=" + unit_);
    state_->destroyed = true;
    state_->loaded = false;
}

bool InterstitialSlot::isDestroyed() const { std::lock_guard l(state_->m); return state_->destroyed; }

// ---- rewarded interstitial ----

struct RewardedSlot::State {
    std::mutex m;
    std::function<void()> onPresented, onDismissed;
    std::function<void(const AdFailure&)> onFailed;
    // Set by the first show() that gets the full-screen slot and never reset.
    bool used = false;
};

RewardedSlot::RewardedSlot(std::shared_ptr<detail::AdCore> core, std::string unit)
    : core_(std::move(core)), unit_(std::move(unit)), state_(std::make_shared<State>()) {}
RewardedSlot::~RewardedSlot() = default;

void RewardedSlot::setOnPresented(std::function<void()> h) { std::lock_guard l(state_->m); state_->onPresented = std::move(h); }
void RewardedSlot::setOnDismissed(std::function<void()> h) { std::lock_guard l(state_->m); state_->onDismissed = std::move(h); }
void RewardedSlot::setOnFailedToPresent(std::function<void(const AdFailure&)> h) { std::lock_guard l(state_->m); state_->onFailed = std::move(h); }

// Unlike the interstitial, a refused show reports back through the failure handler. The reward
// callback is kept inside the closer and runs only when the ad closes.
void RewardedSlot::show(std::function<void(const RewardGrant&)> onEarnedReward) {
    core_->record("call rewarded.show unit=" + unit_);
    // The reference capture is enough because this lambda is called only within show(); the queued
    // task inside it takes copies of what it needs.
    auto failWith = [&](AdFailure error) {
        core_->schedule(std::chrono::milliseconds(0), [core = core_, st = state_, unit = unit_, error] {
            core->record("event rewarded.failedToPresent unit=" + unit + " " + error.toString());
            fire(st->m, st->onFailed, error);
        });
    };
    {
        std::lock_guard l(state_->m);
        // Called with the state mutex held, which works because failWith only queues a task; the
        // handler is copied later, on the worker.
        if (state_->used) return failWith({1, "The ad has already been shown."});
    }
    auto closer = [core = core_, st = state_, unit = unit_, onEarnedReward] {
        // Reward and dismissal share one task, so the reward callback has returned before
        // onDismissed starts.
        core->schedule(std::chrono::milliseconds(0), [core, st, unit, onEarnedReward] {
            // Refers into the core's constant config; the captured core keeps it alive for the
            // callback.
            const RewardGrant& reward = core->config.reward;
            core->record("event rewarded.earned unit=" + unit + " type=" + reward.type + " amount=" + std::to_string(reward.amount));
            if (onEarnedReward) onEarnedReward(reward);
            core->record("event rewarded.dismissed unit=" + unit);
            fire(st->m, st->onDismissed);
        });
    };
    // used is still false here, so an ad refused with code 4 can be shown again once the slot is
    // free.
    if (!core_->beginShow(closer)) return failWith({4, "Another full-screen ad is showing."});
    {
        std::lock_guard l(state_->m);
        state_->used = true;
    }
    core_->schedule(std::chrono::milliseconds(0), [core = core_, st = state_, unit = unit_] {
        core->record("event rewarded.presented unit=" + unit);
        fire(st->m, st->onPresented);
    });
}

// ---- network ----

AdNetwork::AdNetwork(AdNetworkConfig config) : core_(std::make_shared<detail::AdCore>(config)) {}

// Releasing core_ alone would not stop the worker, since slots, queued tasks and a stored closer
// may also own the core. Slots that outlive the network can still be called, but the tasks they
// schedule are dropped.
AdNetwork::~AdNetwork() { core_->shutdown(); }

void AdNetwork::initialize(std::function<void(const AdapterReadinessMap&)> onComplete) {
    core_->record("call initialize");
    // Offline is read when the task runs, not when initialize() is called. Being offline does not
    // fail initialization: the flag is still set and only the adapter states change.
    core_->schedule(core_->config.initialiseLatency, [core = core_, onComplete] {
        // A copy, so an offline run leaves the configured states intact for a later call.
        AdapterReadinessMap states = core->config.adapters;
        bool offline = core->offline();
        if (offline) {
            for (auto& [name, state] : states) state = AdapterReadiness::NotReady;
        }
        {
            std::lock_guard l(core->mutex);
            core->initialized = true;
        }
        std::string line = "event initialized";
        // The map gives name order; the default config produces "event initialized StandIn=ready".
        for (const auto& [name, state] : states) line += " " + name + (state == AdapterReadiness::Ready ? "=ready" : "=notReady");
        core->record(line);
        if (onComplete) onComplete(states);
    });
}

bool AdNetwork::isInitialized() const {
    std::lock_guard l(core_->mutex);
    return core_->initialized;
}

void AdNetwork::setPauseAppWhileFullScreen(bool pause) {
    core_->record(std::string("call setPauseAppWhileFullScreen ") + (pause ? "true" : "false"));
    std::lock_guard l(core_->mutex);
    core_->pauseApp = pause;
}

bool AdNetwork::pauseAppWhileFullScreen() const {
    std::lock_guard l(core_->mutex);
    return core_->pauseApp;
}

std::shared_ptr<BannerSlot> AdNetwork::createBanner(std::string unitId, BannerSize size, ScreenAnchor position) {
    core_->record("call banner.create unit=" + unitId + " size=" + std::to_string(size.width) + "x" +
                  std::to_string(size.height) + " position=" + screenAnchorName(position));
    // The slot shares ownership of the core, so it does not depend on the AdNetwork object's
    // lifetime.
    return std::make_shared<BannerSlot>(core_, std::move(unitId), size, position);
}

std::shared_ptr<InterstitialSlot> AdNetwork::createInterstitial(std::string unitId) {
    core_->record("call interstitial.create unit=" + unitId);
    return std::make_shared<InterstitialSlot>(core_, std::move(unitId));
}

// Loads carry no serial here: overlapping calls are independent, and each draws its own result.
void AdNetwork::loadRewarded(
    std::string unitId, const AdQuery& request,
    std::function<void(std::shared_ptr<RewardedSlot>, std::optional<AdFailure>)> onComplete) {
    core_->record("call rewarded.load unit=" + unitId + " " + request.describe());
    core_->schedule(core_->latency(), [core = core_, unit = std::move(unitId), onComplete] {
        auto error = core->load();
        if (error) {
            core->record("event rewarded.failedToLoad unit=" + unit + " " + error->toString());
            if (onComplete) onComplete(nullptr, error);
            return;
        }
        core->record("event rewarded.loaded unit=" + unit);
        // The slot is created on the worker and handed over as the only reference, so the receiver
        // must keep the pointer to show the ad later.
        if (onComplete) onComplete(std::make_shared<RewardedSlot>(core, unit), std::nullopt);
    });
}

bool AdNetwork::closeShownAd() {
    bool closed = core_->closeShown();
    // Logged only when an ad was closed. A timed auto-close goes through the core directly and
    // leaves no such line.
    if (closed) core_->record("call closeShownAd");
    return closed;
}

// True from the moment show() claims the slot, which is before the opening or presented event
// reaches its handler.
bool AdNetwork::isShowingFullScreen() const { return core_->isShowing(); }
void AdNetwork::setOffline(bool offline) { core_->setOffline(offline); }
const CallLog& AdNetwork::callLog() const { return core_->log; }
std::size_t AdNetwork::pendingCallbacks() const { return core_->pending(); }

}  // namespace furrow
