#pragma once
// Timed routines: C++20 coroutines owned by a behaviour.
//
//   Routine Sprinkler::Cycle() {
//       for (;;) {
//           spray->setActive(true);
//           co_await wait::Seconds(onTime);      // scaled time
//           co_await wait::Until([this] { return tank > 0; });
//       }
//   }
//
// A routine runs at once up to its first wait when started, then resumes in the
// frame's routine pass (or at the end of the frame for wait::EndOfFrame). It dies with
// its owner's deactivation or destruction. Awaiting a routine runs it as a child: the
// parent goes on in the same pass in which the child ends, so a job split into steps
// (co_await driveThere(); co_await pressMount();) loses no frame between them. Pass coroutine arguments by value: a
// reference parameter may dangle by the time the routine resumes; for the same reason
// never write a capturing lambda as a coroutine.
//
// GCC 12 destroys a temporary in a co_await operand twice. A wait that owns something
// (a condition capturing a shared_ptr, an awaiter holding a resource) gets a name first:
//   wait::Until fetched([request] { return request->isDone(); });
//   co_await fetched;
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/time/Clock.h"

namespace furrow {

enum class WaitKind : std::uint8_t { None, NextFrame, Seconds, RealSeconds, EndOfFrame, Until, Child };

class RoutineRunner;

class Routine {
public:
    struct promise_type {
        WaitKind kind = WaitKind::None;
        double wakeTime = 0.0;
        std::int64_t suspendFrame = 0;
        std::function<bool()> condition;
        std::uint64_t childId = 0;
        RoutineRunner* runner = nullptr;   // the runner that started it: its clock, its children
        std::exception_ptr error;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = o.h_;
            o.h_ = {};
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() {
        if (h_) h_.destroy();
    }
    Handle release() {
        auto h = h_;
        h_ = {};
        return h;
    }
    explicit operator bool() const { return bool(h_); }

    // Awaiting a routine runs it as a child (same owner) and waits until it finishes.
    struct ChildAwaiter;
    ChildAwaiter operator co_await() &&;

private:
    Handle h_;
};

// The routines of every behaviour; the engine drives it once per frame.
class RoutineRunner {
public:
    static RoutineRunner& current();
    RoutineRunner();
    // A runner of its own, for routines outside any behaviour that its holder resumes
    // at a moment of its choosing; it never becomes the current one, so behaviours'
    // routines started meanwhile still go to the engine's.
    explicit RoutineRunner(const Clock& clock);
    ~RoutineRunner();
    RoutineRunner(const RoutineRunner&) = delete;
    RoutineRunner& operator=(const RoutineRunner&) = delete;

    RoutineHandle start(Behaviour* owner, Routine routine);
    void stop(RoutineHandle handle);
    void stopOwner(Behaviour* owner);
    void stopAll();
    bool isRunning(RoutineHandle handle) const;
    std::size_t count() const;
    // The owner of the routine being resumed right now, if any.
    Behaviour* runningOwner() const;
    RoutineHandle lastStarted() const { return {lastStarted_}; }

    // The frame's routine pass: next-frame, time, condition and child waits.
    void resumeFrame(const Clock& clock);
    // The end of the frame: wait::EndOfFrame.
    void resumeEndOfFrame(const Clock& clock);
    void setClock(const Clock* clock) { clock_ = clock; }
    const Clock& clock() const { return *clock_; }

private:
    struct Entry {
        Routine::Handle handle;
        Behaviour* owner;
        std::uint64_t id;
        bool stopRequested = false;
    };
    void resumeEntry(std::size_t index);
    void resumeParentOf(std::uint64_t childId);
    void finish(std::size_t index);
    void compact();
    bool due(const Routine::promise_type& p, const Clock& clock) const;

    std::vector<Entry> entries_;
    std::uint64_t nextId_ = 1;
    std::uint64_t lastStarted_ = 0;
    std::uint64_t running_ = 0;      // id of the routine being resumed
    int iterating_ = 0;
    bool needsCompact_ = false;
    const Clock* clock_ = nullptr;
    Clock fallbackClock_;
};

namespace wait {

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};
// Scaled seconds: held while the time scale is 0.
struct Seconds {
    double seconds;
    explicit Seconds(double s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};
// Real seconds: run on through a time scale of 0.
struct RealSeconds {
    double seconds;
    explicit RealSeconds(double s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};
struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};
// Checked once per frame, from the next frame on.
struct Until {
    std::function<bool()> condition;
    explicit Until(std::function<bool()> c) : condition(std::move(c)) {}
    bool await_ready() const { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

}  // namespace wait

struct Routine::ChildAwaiter {
    Routine child;
    bool await_ready() const noexcept { return false; }
    // false (go on at once) when the child ended before its first wait.
    bool await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};
inline Routine::ChildAwaiter Routine::operator co_await() && { return ChildAwaiter{std::move(*this)}; }

}  // namespace furrow
