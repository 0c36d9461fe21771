/*
 * Runs coroutines as routines that belong to behaviours. start() runs a routine at once up to its
 * first wait; each wait stores in the promise what it waits for, and resumeFrame() or
 * resumeEndOfFrame() resumes those that are ready through resumeEntry(). Routines can start and
 * stop others while they run, so loops go by index, and finished entries stay in entries_ without
 * a handle until iterating_ is back to 0 and compact() removes them. running_ names the routine
 * now executing, which is marked for stopping instead of being destroyed.
 */
#include "platform/routine/Routine.h"

#include <algorithm>

#include "platform/log/Log.h"
#include "platform/scene/SceneObject.h"

namespace furrow {
namespace {
RoutineRunner* g_runner = nullptr;
}

RoutineRunner& RoutineRunner::current() {
    // The first call builds the fallback, whose constructor takes g_runner if it is still free; a
    // runner made later does not replace it.
    static RoutineRunner fallback;
    return g_runner ? *g_runner : fallback;
}

RoutineRunner::RoutineRunner() : clock_(&fallbackClock_) {
    if (!g_runner) g_runner = this;
}

// A runner with a clock of its own does not register itself, so current() does not return it.
RoutineRunner::RoutineRunner(const Clock& clock) : clock_(&clock) {}

RoutineRunner::~RoutineRunner() {
    // Routines are destroyed while g_runner is still set, so code run by their destructors can
    // still reach this runner through current().
    stopAll();
    if (g_runner == this) g_runner = nullptr;
}

RoutineHandle RoutineRunner::start(Behaviour* owner, Routine routine) {
    auto h = routine.release();
    if (!h) return {};
    // Must be set before the first resume, because the waits read their clock through it.
    h.promise().runner = this;
    std::uint64_t id = nextId_++;
    lastStarted_ = id;
    entries_.push_back({h, owner, id});
    if (owner) ++owner->routineCount_;
    // The routine may already have ended when this returns; isRunning() is then false for the
    // returned handle.
    resumeEntry(entries_.size() - 1);
    return {id};
}

void RoutineRunner::resumeEntry(std::size_t index) {
    Entry& e = entries_[index];
    if (!e.handle || e.stopRequested) return;
    const std::uint64_t id = e.id;
    // Resumes nest when a routine starts another, so the outer id is kept and put back afterwards.
    std::uint64_t outer = running_;
    running_ = id;
    auto h = e.handle;
    ++iterating_;  // no compaction while a routine or the parent it wakes runs: indices must hold
    h.resume();
    running_ = outer;
    // entries_ may have grown (reallocated): the index still holds, the reference not.
    Entry& after = entries_[index];
    if (after.id == id && after.handle == h && (h.done() || after.stopRequested)) {
        // A child that failed also counts as ended and wakes its parent. A stopped one does not;
        // its parent goes on when due() finds the child no longer running.
        const bool ended = h.done() && !after.stopRequested;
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
        if (ended) resumeParentOf(id);
    }
    --iterating_;
    if (!iterating_) compact();
}

// A parent waiting on a child that ran to its end goes on at once, in the same pass.
void RoutineRunner::resumeParentOf(std::uint64_t childId) {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const Entry& e = entries_[i];
        if (!e.handle || e.stopRequested) continue;
        const auto& p = e.handle.promise();
        if (p.kind == WaitKind::Child && p.childId == childId) return resumeEntry(i);
    }
}

void RoutineRunner::finish(std::size_t index) {
    Entry& e = entries_[index];
    if (!e.handle) return;
    auto h = e.handle;
    // The entry is cleared before the frame is destroyed: destructors of the routine's locals may
    // call back into the runner and must find it gone. The reference e must not be used after
    // destroy(), as entries_ may have grown.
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
        // Destroying a coroutine while it executes is undefined behaviour, so it is only marked
        // and resumeEntry() finishes it.
        if (entries_[i].id == running_) entries_[i].stopRequested = true;  // freed when it suspends
        else finish(i);
        return;
    }
}

void RoutineRunner::stopOwner(Behaviour* owner) {
    if (!owner || !owner->routineCount_) return;
    // Keeps finish() from compacting, which would shift later entries under the loop index.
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
        // Frame waits need a later frame, so a wait of 0 seconds does not resume in the same one.
        // Seconds of 0.5 begun at time 2.0 in frame 100 wakes in the first pass after frame 100
        // whose time is at least 2.5.
        case WaitKind::NextFrame: return clock.frameCount > p.suspendFrame;
        case WaitKind::Seconds: return clock.frameCount > p.suspendFrame && clock.time >= p.wakeTime;
        case WaitKind::RealSeconds: return clock.frameCount > p.suspendFrame && clock.unscaledTime >= p.wakeTime;
        // These are left to resumeEndOfFrame().
        case WaitKind::EndOfFrame: return false;
        case WaitKind::Until: return clock.frameCount > p.suspendFrame && p.condition && p.condition();
        case WaitKind::Child: return !isRunning({p.childId});
    }
    return false;
}

void RoutineRunner::resumeFrame(const Clock& clock) {
    ++iterating_;
    // The count is fixed up front: routines started during the pass have already run to their
    // first wait and are not looked at again.
    const std::size_t n = entries_.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (!entries_[i].handle) continue;
        auto& p = entries_[i].handle.promise();
        bool ready = false;
        try {
            ready = due(p, clock);
        } catch (const std::exception& ex) {
            log::error("a routine's wait condition failed: ", ex.what());
            // A throwing condition ends only its own routine, and the pass goes on with the next.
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
        // There is no frame comparison, so a wait begun during this frame ends with this frame.
        if (entries_[i].handle.promise().kind == WaitKind::EndOfFrame) resumeEntry(i);
    }
    --iterating_;
    compact();
}

namespace wait {
namespace {
const Clock& clockOf(Routine::Handle h) {
    auto* runner = h.promise().runner;
    return (runner ? *runner : RoutineRunner::current()).clock();
}

void suspendAs(Routine::Handle h, WaitKind kind, double wake = 0.0) {
    auto& p = h.promise();
    const Clock& c = clockOf(h);
    p.kind = kind;
    p.wakeTime = wake;
    p.suspendFrame = c.frameCount;
    // Releases the condition of an earlier Until, with whatever it captured.
    p.condition = nullptr;
}
}  // namespace

void NextFrame::await_suspend(Routine::Handle h) const { suspendAs(h, WaitKind::NextFrame); }
void Seconds::await_suspend(Routine::Handle h) const {
    suspendAs(h, WaitKind::Seconds, clockOf(h).time + seconds);
}
void RealSeconds::await_suspend(Routine::Handle h) const {
    suspendAs(h, WaitKind::RealSeconds, clockOf(h).unscaledTime + seconds);
}
void EndOfFrame::await_suspend(Routine::Handle h) const { suspendAs(h, WaitKind::EndOfFrame); }
void Until::await_suspend(Routine::Handle h) {
    suspendAs(h, WaitKind::Until);
    // Has to follow suspendAs(), which clears the condition.
    h.promise().condition = std::move(condition);
}
}  // namespace wait

// Starts the child inside the parent's suspension. Returning false lets the parent go straight on,
// for a child that has already ended.
bool Routine::ChildAwaiter::await_suspend(Routine::Handle h) {
    auto& p = h.promise();
    auto& runner = p.runner ? *p.runner : RoutineRunner::current();
    // The child belongs to the parent's owner, so it dies with it.
    const std::uint64_t id = runner.start(runner.runningOwner(), std::move(child)).id;
    // Marked as waiting only after the start: a child that ends before its first wait
    // must not wake a parent that is still running.
    if (!runner.isRunning({id})) return false;
    // From here on resumeParentOf() can find the parent by the child's id.
    p.kind = WaitKind::Child;
    p.suspendFrame = runner.clock().frameCount;
    p.childId = id;
    return true;
}

}  // namespace furrow
