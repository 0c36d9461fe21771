/*
 * Runs delayed tasks on one worker, draws load results from a seeded generator and guards a single
 * full-screen slot. mutex_ covers the slot, the generator and the offline flag, while workerMutex_
 * covers only the worker pointer, so tasks can schedule more work.
 */
#include "platform/sdk/AdCore.h"

namespace furrow::detail {

StandInCore::StandInCore(LoadBehaviour behaviour)
    : behaviour_(behaviour), rng_(behaviour.seed), worker_(std::make_unique<CallbackThread>()) {}

void StandInCore::schedule(std::chrono::milliseconds delay, std::function<void()> task) {
    std::lock_guard lock(workerMutex_);
    if (worker_) worker_->after(delay, std::move(task));
}

std::optional<std::pair<int, std::string>> StandInCore::drawLoad() {
    std::lock_guard lock(mutex_);
    if (behaviour_.offline) return std::pair{2, std::string("Network error.")};
    // The draw lies in [0, 1): at fillRate 0.7, 0.42 fills and 0.85 gives code 3. Offline loads
    // return earlier and use up no draw.
    double draw = std::uniform_real_distribution<double>(0.0, 1.0)(rng_);
    if (draw < behaviour_.fillRate) return std::nullopt;
    return std::pair{3, std::string("No fill.")};
}

bool StandInCore::beginShow(std::function<void()> closer) {
    std::uint64_t serial;
    {
        std::lock_guard lock(mutex_);
        // A non-empty closer_ is what marks the slot as taken, so the closer passed in must be
        // callable.
        if (closer_) return false;
        closer_ = std::move(closer);
        serial = ++showSerial_;
    }
    if (behaviour_.autoCloseAfter) {
        // A weak reference: a pending auto-close must not keep the network alive.
        std::weak_ptr<StandInCore> self = weak_from_this();
        schedule(*behaviour_.autoCloseAfter, [self, serial] {
            if (auto core = self.lock()) core->closeIfSerial(serial);
        });
    }
    return true;
}

bool StandInCore::closeIfSerial(std::uint64_t serial) {
    {
        std::lock_guard lock(mutex_);
        // If show 1 was closed by hand and show 2 has begun, the timer of show 1 finds 1 != 2 and
        // leaves the new ad open.
        if (serial != showSerial_) return false;
    }
    return closeShown();
}

bool StandInCore::closeShown() {
    std::function<void()> closer;
    {
        std::lock_guard lock(mutex_);
        closer.swap(closer_);
    }
    if (!closer) return false;
    // Runs outside mutex_, so the closer can call methods that lock it.
    closer();
    return true;
}

bool StandInCore::isShowing() const {
    std::lock_guard lock(mutex_);
    return bool(closer_);
}

void StandInCore::setOffline(bool offline) {
    std::lock_guard lock(mutex_);
    behaviour_.offline = offline;
}

bool StandInCore::offline() const {
    std::lock_guard lock(mutex_);
    return behaviour_.offline;
}

std::size_t StandInCore::pending() const {
    std::lock_guard lock(workerMutex_);
    return worker_ ? worker_->outstanding() : 0;
}

void StandInCore::shutdown() {
    std::unique_ptr<CallbackThread> worker;
    {
        std::lock_guard lock(workerMutex_);
        // Taken out under the lock but joined outside it: a running task may call schedule(),
        // which would otherwise wait on this mutex forever.
        worker.swap(worker_);
    }
    worker.reset();  // joins; tasks it held (and their references to this core) go
    std::lock_guard lock(mutex_);
    // The stored closer may hold a shared reference to this core; clearing it breaks that cycle.
    closer_ = nullptr;
}

}  // namespace furrow::detail
