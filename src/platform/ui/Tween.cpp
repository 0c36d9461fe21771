/*
 * Moves widgets' anchored positions over time. moveAnchored checks its input and appends a record
 * to tweens_, and advance, run once a frame, adds time to the records, writes the eased position
 * and drops the finished ones. Handles carry an id rather than an index, because erasing shifts
 * the list. Widgets are held through Ref and looked up again on each pass, so one that is gone
 * just ends its tween.
 */
#include "platform/ui/Tween.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/log/Log.h"
#include "platform/runtime/Engine.h"
#include "platform/time/Clock.h"
#include "platform/ui/UiSystem.h"

namespace furrow::ui {

float ease(Ease e, float t) {
    // NaN has to be caught before clamp, which would pass it through; it reads as finished.
    t = std::isnan(t) ? 1.0f : std::clamp(t, 0.0f, 1.0f);
    switch (e) {
        case Ease::Linear: return t;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return t * (2.0f - t);
        // Two mirrored halves meeting at 0.5: t = 0.25 gives 0.125 and t = 0.75 gives 0.875.
        case Ease::InOutQuad: return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
        case Ease::OutBack: {
            const float c = 1.70158f, u = t - 1.0f;
            return 1.0f + (c + 1.0f) * u * u * u + c * u * u;
        }
        case Ease::Spring: {
            // A damped oscillation about the target, scaled by (1 - t) so it lands
            // exactly at 1: about a third past the target first, then settling.
            if (t >= 1.0f) return 1.0f;
            const float pi = std::numbers::pi_v<float>;
            return 1.0f - (1.0f - t) * std::exp(-4.0f * t) * std::cos(5.0f * pi * t);
        }
    }
    return t;
}

TweenHandle TweenRunner::moveAnchored(WidgetRect& rect, glm::vec2 to, float duration, TweenOptions options) {
    const std::string where = log::cat("tween of ", rect.object().path());
    if (!std::isfinite(to.x) || !std::isfinite(to.y)) {
        log::error(where, ": target (", to.x, ", ", to.y, ") refused");
        return {};
    }
    if (options.from && !(std::isfinite(options.from->x) && std::isfinite(options.from->y))) {
        log::error(where, ": start point refused; starting where the widget is");
        options.from.reset();
    }
    // The negated comparison also catches NaN, which compares false with everything.
    if (!(duration >= 0.0f) || !std::isfinite(duration)) {
        log::error(where, ": duration ", duration, " read as 0");
        duration = 0.0f;
    }
    if (!(options.delay >= 0.0f) || !std::isfinite(options.delay)) {
        log::error(where, ": delay ", options.delay, " read as 0");
        options.delay = 0.0f;
    }
    // Runs after the target check, so a refused call leaves the tween already running on the
    // widget alone.
    if (options.replace) cancelAll(rect);
    Tween t;
    t.id = nextId_++;
    t.rect = &rect;
    t.to = to;
    if (options.from) {
        t.from = *options.from;
        t.fromKnown = true;
    }
    t.duration = duration;
    t.delay = options.delay;
    t.ease = options.ease;
    t.realTime = options.realTime;
    // advance skips a tween while the clock still shows this frame. With no clock set, -1 stands
    // in for the frame.
    t.startFrame = clock_ ? clock_->frameCount : -1;
    t.onComplete = std::move(options.onComplete);
    tweens_.push_back(std::move(t));
    return {tweens_.back().id};
}

void TweenRunner::cancel(TweenHandle handle, bool complete) {
    auto it = std::find_if(tweens_.begin(), tweens_.end(), [&](const Tween& t) { return t.id == handle.id; });
    if (it == tweens_.end()) return;
    // The tween is moved out and erased before its callback runs, so the callback may start or
    // cancel tweens without disturbing an iterator still in use.
    Tween t = std::move(*it);
    tweens_.erase(it);
    if (!complete) return;
    if (auto* r = t.rect.get()) r->anchoredPosition = t.to;
    if (t.onComplete) t.onComplete();
}

void TweenRunner::cancelAll(const WidgetRect& rect) {
    // Drops the tweens where they stand: the widget keeps its current position and no callback
    // runs.
    std::erase_if(tweens_, [&](const Tween& t) { return t.rect.get() == &rect; });
}

bool TweenRunner::isRunning(TweenHandle handle) const {
    return std::any_of(tweens_.begin(), tweens_.end(), [&](const Tween& t) { return t.id == handle.id; });
}

void TweenRunner::advance(const Clock& clock) {
    std::vector<std::function<void()>> finished;
    for (std::size_t i = 0; i < tweens_.size();) {
        Tween& t = tweens_[i];
        WidgetRect* r = t.rect.get();
        if (!r) {
            // Erasing moves the next tween into slot i, so i stays as it is; the same holds for
            // the erase at the end of a tween.
            tweens_.erase(tweens_.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (t.startFrame == clock.frameCount) {   // started during this frame
            ++i;
            continue;
        }
        t.elapsed += t.realTime ? clock.unscaledDeltaTime : clock.deltaTime;
        if (t.elapsed < t.delay) {
            ++i;
            continue;
        }
        // Tweens run in the order they were added, so one queued behind another reads the position
        // the earlier one has already written in this pass.
        if (!t.fromKnown) {
            t.from = r->anchoredPosition;
            t.fromKnown = true;
        }
        const float moving = t.elapsed - t.delay;
        // With a delay of 1 and a duration of 2, an elapsed time of 2.5 gives moving = 1.5 and an
        // ease input of 0.75. A duration of 0 is done at once, which keeps the division below from
        // seeing zero.
        const bool done = moving >= t.duration;
        const float k = done ? 1.0f : ease(t.ease, moving / t.duration);
        r->anchoredPosition = done ? t.to : t.from + (t.to - t.from) * k;
        if (done) {
            if (t.onComplete) finished.push_back(std::move(t.onComplete));
            tweens_.erase(tweens_.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        ++i;
    }
    // Callbacks run after the pass: they may start or cancel tweens.
    for (auto& f : finished) f();
}

TweenRunner& tweens() { return UiSystem::install(Engine::get()).tweens(); }

}  // namespace furrow::ui
