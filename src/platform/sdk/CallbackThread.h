#pragma once
// The worker thread an SDK stand-in delivers its callbacks on, as real SDKs deliver
// theirs off the main thread. Tasks run in due-time order (posting order among equals).
// Destruction drops tasks not yet due and joins, so no callback outlives its SDK.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

namespace furrow {

class CallbackThread {
public:
    CallbackThread();
    ~CallbackThread();
    CallbackThread(const CallbackThread&) = delete;
    CallbackThread& operator=(const CallbackThread&) = delete;

    void after(std::chrono::milliseconds delay, std::function<void()> task);
    bool isWorkerThread() const { return std::this_thread::get_id() == thread_.get_id(); }
    // Tasks queued or running.
    std::size_t outstanding() const;

private:
    void run();
    using Key = std::pair<std::chrono::steady_clock::time_point, std::uint64_t>;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::map<Key, std::function<void()>> tasks_;
    std::uint64_t nextSerial_ = 0;
    std::size_t running_ = 0;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace furrow
