/*
 * Drives the scale from a coroutine that onEnable starts and onDisable stops. Pulse alternates two
 * phases, each calling stepTowards once per frame until it reports the bound reached. The ratio is
 * a field, not a local of the coroutine, so it outlives a stopped pulse.
 */
#include "game/util/GrowAndShrink.h"

#include <cmath>

#include "platform/ui/Text.h"

namespace game {
namespace {

float moveTowards(float current, float target, float maxDelta) {
    // Lands exactly on the target, which the equality test in stepTowards needs to end a phase:
    // 1.99 towards 2 with a step of 0.02 gives 2, not 2.01.
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

}  // namespace

void GrowAndShrink::bind(furrow::Binder<GrowAndShrink>& b) {
    b.field("approachSpeed", &GrowAndShrink::approachSpeed)
     .field("growthBound", &GrowAndShrink::growthBound)
     .field("shrinkBound", &GrowAndShrink::shrinkBound)
     .field("currentRatio", &GrowAndShrink::currentRatio)
     .field("text", &GrowAndShrink::text)
     .field("keepGoing", &GrowAndShrink::keepGoing)
     .field("closeEnough", &GrowAndShrink::closeEnough)
     .field("obj", &GrowAndShrink::obj);
}

void GrowAndShrink::awake() { obj = &object(); }

void GrowAndShrink::onEnable() { routine = startRoutine(Pulse()); }

void GrowAndShrink::onDisable() {
    stopRoutine(routine);
    routine = {};
}

furrow::Routine GrowAndShrink::Pulse() {
    while (keepGoing) {
        bool stepped = false;
        while (stepTowards(growthBound)) {
            stepped = true;
            co_await furrow::wait::EndOfFrame();
        }
        while (stepTowards(shrinkBound)) {
            stepped = true;
            co_await furrow::wait::EndOfFrame();
        }
        // Bounds equal to the ratio leave nothing to approach; without this wait the
        // loop would never give the frame back.
        if (!stepped) co_await furrow::wait::EndOfFrame();
    }
}

bool GrowAndShrink::stepTowards(float bound) {
    if (currentRatio == bound) return false;
    // At time scale 0 the step is 0: the ratio stays put but true is still returned, so Pulse goes
    // on waiting frame by frame.
    currentRatio = moveTowards(currentRatio, bound, approachSpeed * furrow::engine().clock().deltaTime);
    if (furrow::SceneObject* o = obj.get()) o->setLocalScale(glm::vec3(currentRatio));
    return true;
}

}  // namespace game
