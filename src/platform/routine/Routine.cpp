#include "platform/routine/Routine.h"

#include <algorithm>

#include "platform/log/Log.h"
#include "platform/scene/SceneObject.h"

namespace furrow {
namespace {
RoutineRunner* g_runner = nullptr;
}

RoutineRunner& RoutineRunner::current() {
    static RoutineRunner fallback;
    return g_runner ? *g_runner : fallback;
}

RoutineRunner::RoutineRunner() : clock_(&fallbackClock_) {
    if (!g_runner) g_runner = this;
}

RoutineRunner::~RoutineRunner() {
    stopAll();
    if (g_runner == this) g_runner = nullptr;
}

RoutineHandle RoutineRunner::start(Behaviour* owner, Routine routine) {
    auto h = routine.release();
    if (!h) return {};
    std::uint64_t id = nextId_++;
    lastStarted_ = id;
    entries_.push_back({h, owner, id});
    if (owner) ++owner->routineCount_;
    resumeEntry(entries_.size() - 1);
    return {id};
}

void RoutineRunner::resumeEntry(std::size_t index) {
    Entry& e = entries_[index];
    if (!e.handle || e.stopRequested) return;
    const std::uint64_t id = e.id;
    std::uint64_t outer = running_;
    running_ = id;
    auto h = e.handle;
    ++iterating_;  // no compaction while a routine runs: indices must hold
    h.resume();
    --iterating_;
    running_ = outer;
    // entries_ may have grown (reallocated): the index still holds, the reference not.
    Entry& after = entries_[index];
    if (after.id != id || after.handle != h) return;
    if (h.done() || after.stopRequested) {
        if (h.promise().error) {
            try {
                std::rethrow_exception(h.promise().error);
            } catch (const std::exception& ex) {
                std::string who = after.owner ? after.owner->typeName() + " on " + after.owner->object().path() : "a routine";
                log::error("routine of ", who, " failed: ", ex.what());
            } catch (...) {
                log::error("a routine failed");
            }
        }
        finish(index);
    }
    if (!iterating_) compact();
}

void RoutineRunner::finish(std::size_t index) {
    Entry& e = entries_[index];
    if (!e.handle) return;
    auto h = e.handle;
    e.handle = {};
    if (e.owner && e.owner->routineCount_) --e.owner->routineCount_;
    e.owner = nullptr;
    h.destroy();
    needsCompact_ = true;
    if (!iterating_) compact();
}

void RoutineRunner::compact() {
    if (!needsCompact_) return;
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.handle; }), entries_.end());
    needsCompact_ = false;
}

void RoutineRunner::stop(RoutineHandle handle) {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].id != handle.id || !entries_[i].handle) continue;
        if (entries_[i].id == running_) entries_[i].stopRequested = true;  // freed when it suspends
        else finish(i);
        return;
    }
}

void RoutineRunner::stopOwner(Behaviour* owner) {
    if (!owner || !owner->routineCount_) return;
    ++iterating_;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].owner != owner || !entries_[i].handle) continue;
        if (entries_[i].id == running_) entries_[i].stopRequested = true;
        else finish(i);
    }
    --iterating_;
    if (!iterating_) compact();
}

void RoutineRunner::stopAll() {
    ++iterating_;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (!entries_[i].handle) continue;
        if (entries_[i].id == running_) entries_[i].stopRequested = true;
        else finish(i);
    }
    --iterating_;
    if (!iterating_) compact();
}

Behaviour* RoutineRunner::runningOwner() const {
    for (auto& e : entries_)
        if (e.id == running_) return e.owner;
    return nullptr;
}

bool RoutineRunner::isRunning(RoutineHandle handle) const {
    for (auto& e : entries_)
        if (e.id == handle.id && e.handle && !e.stopRequested) return true;
    return false;
}

std::size_t RoutineRunner::count() const {
    std::size_t n = 0;
    for (auto& e : entries_) n += e.handle && !e.stopRequested;
    return n;
}

bool RoutineRunner::due(const Routine::promise_type& p, const Clock& clock) const {
    switch (p.kind) {
        case WaitKind::None: return true;
        case WaitKind::NextFrame: return clock.frameCount > p.suspendFrame;
        case WaitKind::Seconds: return clock.frameCount > p.suspendFrame && clock.time >= p.wakeTime;
        case WaitKind::RealSeconds: return clock.frameCount > p.suspendFrame && clock.unscaledTime >= p.wakeTime;
        case WaitKind::EndOfFrame: return false;
        case WaitKind::Until: return clock.frameCount > p.suspendFrame && p.condition && p.condition();
        case WaitKind::Child: return !isRunning({p.childId});
    }
    return false;
}

void RoutineRunner::resumeFrame(const Clock& clock) {
    ++iterating_;
    const std::size_t n = entries_.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (!entries_[i].handle) continue;
        auto& p = entries_[i].handle.promise();
        bool ready = false;
        try {
            ready = due(p, clock);
        } catch (const std::exception& ex) {
            log::error("a routine's wait condition failed: ", ex.what());
            finish(i);
            continue;
        }
        if (ready) resumeEntry(i);
    }
    --iterating_;
    compact();
}

void RoutineRunner::resumeEndOfFrame(const Clock& clock) {
    ++iterating_;
    const std::size_t n = entries_.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (!entries_[i].handle) continue;
        if (entries_[i].handle.promise().kind == WaitKind::EndOfFrame) resumeEntry(i);
    }
    --iterating_;
    compact();
}

namespace wait {
namespace {
void suspendAs(Routine::Handle h, WaitKind kind, double wake = 0.0) {
    auto& p = h.promise();
    const Clock& c = RoutineRunner::current().clock();
    p.kind = kind;
    p.wakeTime = wake;
    p.suspendFrame = c.frameCount;
    p.condition = nullptr;
}
}  // namespace

void NextFrame::await_suspend(Routine::Handle h) const { suspendAs(h, WaitKind::NextFrame); }
void Seconds::await_suspend(Routine::Handle h) const {
    suspendAs(h, WaitKind::Seconds, RoutineRunner::current().clock().time + seconds);
}
void RealSeconds::await_suspend(Routine::Handle h) const {
    suspendAs(h, WaitKind::RealSeconds, RoutineRunner::current().clock().unscaledTime + seconds);
}
void EndOfFrame::await_suspend(Routine::Handle h) const { suspendAs(h, WaitKind::EndOfFrame); }
void Until::await_suspend(Routine::Handle h) {
    suspendAs(h, WaitKind::Until);
    h.promise().condition = std::move(condition);
}
}  // namespace wait

void Routine::ChildAwaiter::await_suspend(Routine::Handle h) {
    auto& runner = RoutineRunner::current();
    // The child belongs to the parent's owner, so it dies with it.
    Behaviour* owner = runner.runningOwner();
    auto& p = h.promise();
    p.kind = WaitKind::Child;
    p.suspendFrame = runner.clock().frameCount;
    p.childId = runner.start(owner, std::move(child)).id;
}

}  // namespace furrow
