#pragma once
// Hands work from SDK threads to the main thread. post() may be called from any thread;
// drain() runs on the main thread once per frame, during the update.
//
// drain() runs the actions queued before it started, in posting order; actions posted
// while it runs (also by those actions) wait for the next drain, so one drain always
// ends. An action that throws is logged and the rest still run.
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace furrow {

class MainThreadExecutor {
public:
    // The constructing thread is the main thread.
    MainThreadExecutor();

    void post(std::function<void()> action);
    // Returns how many actions ran. Called from another thread it runs nothing and logs.
    std::size_t drain();
    bool isMainThread() const { return std::this_thread::get_id() == main_; }
    std::size_t pending() const;

private:
    std::thread::id main_;
    mutable std::mutex mutex_;
    std::deque<std::function<void()>> queue_;
};

}  // namespace furrow
