/*
 * Drives the engine clock's time scale for slow motion and brings it back to 1. DoSlowmotion sets
 * the scale and two flags; update reads those flags each frame to hold the scale, restore it at
 * once or raise it step by step. Wherever the scale changes, fixedDeltaTime is set with it, and
 * the two must stay paired.
 */
#include "game/core/TimeManager.h"

#include <algorithm>
#include <cmath>

namespace game {

void TimeManager::bind(furrow::Binder<TimeManager>& b) {
    b.field("slowdownFactor", &TimeManager::slowdownFactor)
     .field("slowdownLength", &TimeManager::slowdownLength)
     .field("canRevert", &TimeManager::canRevert)
     .field("speedyRecovery", &TimeManager::speedyRecovery)
     .method("DoSlowmotion", &TimeManager::DoSlowmotion)
     .method("NormaliseTime", &TimeManager::NormaliseTime)
     .method("ResetTime", &TimeManager::ResetTime);
}

void TimeManager::DoSlowmotion(bool revert) {
    auto& clock = furrow::engine().clock();
    // A negative scale would run scaled time backwards; refuse it and keep the state.
    if (!(slowdownFactor >= 0.0f) || !std::isfinite(slowdownFactor)) {
        furrow::log::warn("TimeManager on ", object().path(), ": slowdownFactor ", slowdownFactor,
                          " is not a time scale (0 or above); slow motion ignored");
        return;
    }
    // With the default factor of 0.05 the physics step becomes 0.05 x 0.02 = 0.001 s.
    clock.timeScale = slowdownFactor;
    clock.fixedDeltaTime = clock.timeScale * kPhysicsStep;
    // One argument sets both flags: true lets the next update restore time at once, false makes
    // update return early until canRevert is set again.
    canRevert = revert;
    speedyRecovery = revert;
    furrow::log::debug(clock.timeScale, " ", clock.fixedDeltaTime);
}

void TimeManager::NormaliseTime() {
    canRevert = true;
    speedyRecovery = true;
    auto& clock = furrow::engine().clock();
    clock.timeScale = 1.0f;
    clock.fixedDeltaTime = kPhysicsStep;
}

void TimeManager::ResetTime() {
    canRevert = true;
    speedyRecovery = false;
}

void TimeManager::update() {
    auto& clock = furrow::engine().clock();
    if (clock.timeScale == 0.0f || !canRevert) return;
    if (speedyRecovery) {
        NormaliseTime();
        return;
    }
    // 1 / 0 would make the scale infinite, or NaN on a zero-length frame; a negative
    // length would drag the scale down to a permanent 0. Either way: back to 1 now.
    if (!(slowdownLength > 0.0f)) {
        if (warnedLength_ != slowdownLength) {
            furrow::log::warn("TimeManager on ", object().path(), ": slowdownLength ", slowdownLength,
                              " must be above 0; time returns to normal at once");
            warnedLength_ = slowdownLength;
        }
        clock.timeScale = 1.0f;
        clock.fixedDeltaTime = kPhysicsStep;
        return;
    }
    // Forgets the reported length, so the same bad value is logged again if it comes back later.
    warnedLength_.reset();
    // Unscaled time keeps the ramp from being slowed by the very scale it raises: from 0.05 with
    // length 2, a 0.1 s frame adds 0.05 and gives 0.10.
    clock.timeScale = std::clamp(clock.timeScale + clock.unscaledDeltaTime / slowdownLength, 0.0f, 1.0f);
    clock.fixedDeltaTime = clock.timeScale * kPhysicsStep;
}

}  // namespace game
