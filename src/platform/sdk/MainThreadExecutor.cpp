/*
 * Queues actions from other threads and runs them in batches on the thread that built the object.
 * The mutex guards only the queue.
 */
#include "platform/sdk/MainThreadExecutor.h"

#include <exception>

#include "platform/log/Log.h"

namespace furrow {

MainThreadExecutor::MainThreadExecutor() : main_(std::this_thread::get_id()) {}

void MainThreadExecutor::post(std::function<void()> action) {
    // Calling an empty std::function would throw in drain().
    if (!action) return;
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(action));
}

std::size_t MainThreadExecutor::drain() {
    if (!isMainThread()) {
        log::error("sdk: MainThreadExecutor::drain called off the main thread; nothing ran");
        return 0;
    }
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard lock(mutex_);
        // Taking the whole queue at once frees the lock, so actions can call post() without
        // deadlock.
        batch.swap(queue_);
    }
    for (auto& action : batch) {
        try {
            action();
        } catch (const std::exception& e) {
            log::error("sdk: a main-thread action threw: ", e.what());
        } catch (...) {
            log::error("sdk: a main-thread action threw a non-standard exception");
        }
    }
    // Includes actions that threw.
    return batch.size();
}

std::size_t MainThreadExecutor::pending() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

}  // namespace furrow
