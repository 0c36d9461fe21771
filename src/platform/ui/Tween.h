#pragma once
// Tweens: a widget's anchored position moved from where it is (or from a given point)
// to a target over a duration, with an ease, after a delay, in scaled or real time.
//
// A tween started during a frame counts time from the next frame on. The start point
// is taken when the delay has passed, so a tween queued behind another one starts
// where that one left the widget. A new tween on the same widget replaces the one
// running there unless TweenOptions::replace is false. The completion callback runs
// once, after the final position is set; a cancelled tween never calls it. A tween
// whose widget is destroyed ends silently.
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "platform/scene/Object.h"
#include "platform/ui/WidgetRect.h"

namespace furrow {
struct Clock;
}

namespace furrow::ui {

enum class Ease { Linear, InQuad, OutQuad, InOutQuad, OutBack, Spring };

// Eased progress for t in 0..1; 0 at 0 and 1 at 1 for every ease (OutBack and Spring
// overshoot in between). t outside 0..1 is clamped.
float ease(Ease e, float t);

struct TweenOptions {
    Ease ease = Ease::Linear;
    float delay = 0.0f;                  // seconds
    bool realTime = false;               // true: runs on through a time scale of 0
    std::optional<glm::vec2> from{};     // default: the position when the delay ends
    std::function<void()> onComplete{};
    bool replace = true;
};

struct TweenHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

class TweenRunner {
public:
    // A duration that is negative or NaN, or a target or delay that is not finite, is
    // an error line naming the widget; bad durations and delays read as 0, a bad target
    // refuses the tween (empty handle).
    TweenHandle moveAnchored(WidgetRect& rect, glm::vec2 to, float duration, TweenOptions options = {});
    // complete: jump to the end and run the completion callback.
    void cancel(TweenHandle handle, bool complete = false);
    void cancelAll(const WidgetRect& rect);
    bool isRunning(TweenHandle handle) const;
    std::size_t count() const { return tweens_.size(); }

    // Advances every tween by this frame's time (scaled or real, per tween).
    void advance(const Clock& clock);
    void clear() { tweens_.clear(); }
    // The clock whose frame count tells which frame a tween was started in.
    void setClock(const Clock* clock) { clock_ = clock; }

private:
    struct Tween {
        std::uint64_t id;
        Ref<WidgetRect> rect;
        glm::vec2 from{0.0f}, to{0.0f};
        bool fromKnown = false;
        float duration = 0.0f, delay = 0.0f, elapsed = 0.0f;
        Ease ease = Ease::Linear;
        bool realTime = false;
        std::int64_t startFrame = 0;
        std::function<void()> onComplete{};
    };
    std::vector<Tween> tweens_;
    std::uint64_t nextId_ = 1;
    const Clock* clock_ = nullptr;
};

// The tween runner of the running engine's widget system (added when missing).
TweenRunner& tweens();

}  // namespace furrow::ui
