/*
 * Runs delayed tasks one at a time on its own thread. after() files a task under its due time and
 * a serial number, and run() sleeps until the first entry is due, then takes it out and calls it.
 */
#include "platform/sdk/CallbackThread.h"

#include <exception>

#include "platform/log/Log.h"

namespace furrow {

CallbackThread::CallbackThread() : thread_([this] { run(); }) {}

CallbackThread::~CallbackThread() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        // Due tasks that have not started are dropped too; a running one finishes before the join
        // returns.
        tasks_.clear();
    }
    wake_.notify_all();
    thread_.join();
}

void CallbackThread::after(std::chrono::milliseconds delay, std::function<void()> task) {
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        tasks_.emplace(Key{std::chrono::steady_clock::now() + delay, nextSerial_++}, std::move(task));
    }
    // The new task may be due before the one run() sleeps for.
    wake_.notify_all();
}

std::size_t CallbackThread::outstanding() const {
    std::lock_guard lock(mutex_);
    return tasks_.size() + running_;
}

void CallbackThread::run() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (tasks_.empty()) {
            wake_.wait(lock);
            continue;
        }
        auto due = tasks_.begin()->first.first;
        if (std::chrono::steady_clock::now() < due) {
            wake_.wait_until(lock, due);
            continue;
        }
        auto task = std::move(tasks_.begin()->second);
        tasks_.erase(tasks_.begin());
        ++running_;
        // Unlocked so that the task itself can call after().
        lock.unlock();
        try {
            task();
        } catch (const std::exception& e) {
            log::error("sdk: a callback threw: ", e.what());
        } catch (...) {
            log::error("sdk: a callback threw a non-standard exception");
        }
        lock.lock();
        --running_;
    }
}

}  // namespace furrow
