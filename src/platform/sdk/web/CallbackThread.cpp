// The browser build has one thread: an SDK stand-in's callbacks run from the page's
// timers instead, still outside the frame that asked for them, in due-time order.
#include "platform/sdk/CallbackThread.h"

#include <emscripten.h>

#include <exception>
#include <memory>

#include "platform/log/Log.h"

namespace furrow {
namespace {

// A timer outlives the CallbackThread that set it; it finds the owner gone by its id.
struct Timer {
    CallbackThread* owner;
    std::uint64_t generation;
};
std::uint64_t liveGeneration = 0;
std::map<CallbackThread*, std::uint64_t>& owners() {
    static std::map<CallbackThread*, std::uint64_t> live;
    return live;
}

}  // namespace

CallbackThread::CallbackThread() { owners()[this] = ++liveGeneration; }

CallbackThread::~CallbackThread() {
    stopping_ = true;
    tasks_.clear();
    owners().erase(this);
}

void CallbackThread::after(std::chrono::milliseconds delay, std::function<void()> task) {
    if (stopping_) return;
    tasks_.emplace(Key{std::chrono::steady_clock::now() + delay, nextSerial_++}, std::move(task));
    emscripten_async_call(
        [](void* arg) {
            std::unique_ptr<Timer> timer(static_cast<Timer*>(arg));
            auto it = owners().find(timer->owner);
            if (it == owners().end() || it->second != timer->generation) return;
            timer->owner->run();
        },
        new Timer{this, owners()[this]}, int(std::max<std::int64_t>(0, delay.count())));
}

std::size_t CallbackThread::outstanding() const { return tasks_.size() + running_; }

// Runs every task that is due (a timer may fire a little early or late; due order holds).
void CallbackThread::run() {
    while (!stopping_ && !tasks_.empty() && tasks_.begin()->first.first <= std::chrono::steady_clock::now()) {
        auto task = std::move(tasks_.begin()->second);
        tasks_.erase(tasks_.begin());
        ++running_;
        try {
            task();
        } catch (const std::exception& e) {
            log::error("sdk: a callback threw: ", e.what());
        } catch (...) {
            log::error("sdk: a callback threw a non-standard exception");
        }
        --running_;
    }
    // A timer that fired a hair before its task was due leaves it for one more.
    if (!stopping_ && !tasks_.empty()) {
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(tasks_.begin()->first.first -
                                                                                 std::chrono::steady_clock::now());
        emscripten_async_call(
            [](void* arg) {
                std::unique_ptr<Timer> timer(static_cast<Timer*>(arg));
                auto it = owners().find(timer->owner);
                if (it != owners().end() && it->second == timer->generation) timer->owner->run();
            },
            new Timer{this, owners()[this]}, int(wait.count()) + 1);
    }
}

}  // namespace furrow
