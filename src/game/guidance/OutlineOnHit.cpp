/*
 * Flashes the rim colour of the body parts after a hit, then sets it back to black. ShowOutLine
 * loads GlowTime and starts Flash, which counts it down across frames. ShowingOutline marks a
 * flash in progress and blocks a second one.
 */
#include "game/guidance/OutlineOnHit.h"

#include "game/core/GameState.h"
#include "platform/render/Renderer.h"

namespace game {

void OutlineOnHit::bind(furrow::Binder<OutlineOnHit>& b) {
    b.field("bodyparts", &OutlineOnHit::bodyparts)
     .field("waitBeforeStart", &OutlineOnHit::waitBeforeStart)
     .field("GlowDuration", &OutlineOnHit::GlowDuration)
     .field("GlowTime", &OutlineOnHit::GlowTime)
     .field("ShowingOutline", &OutlineOnHit::ShowingOutline)
     .method("ShowOutLine", &OutlineOnHit::ShowOutLine)
     .method("ResetMaterial", &OutlineOnHit::ResetMaterial);
}

OutlineOnHit* OutlineOnHit::instance() { return GameState::findRunning<OutlineOnHit>(); }

void OutlineOnHit::ShowOutLine() {
    // A hit during a flash is ignored and does not extend it.
    if (ShowingOutline) return;
    // Flash uses GlowTime up, so it has to be refilled before each run.
    GlowTime = GlowDuration;
    startRoutine(Flash());
}

void OutlineOnHit::ResetMaterial() {
    for (std::size_t i = 0; i < bodyparts.size(); ++i) setRim(bodyparts[i].get(), 0.0f, i);
}

// A stopped Flash never reaches its own cleanup, so the rim and the flag are reset here; a flag
// left true would block later flashes.
void OutlineOnHit::onDisable() {
    if (!ShowingOutline) return;
    stopAllRoutines();
    ResetMaterial();
    ShowingOutline = false;
}

furrow::Routine OutlineOnHit::Flash() {
    ShowingOutline = true;
    co_await furrow::wait::Seconds(waitBeforeStart);
    while (GlowTime > 0.0f) {
        for (std::size_t i = 0; i < bodyparts.size(); ++i) {
            // Close to full white: a 0.02 s frame gives 0.98. The wait below lights the parts one
            // after another.
            setRim(bodyparts[i].get(), 1.0f - furrow::engine().clock().deltaTime, i);
            co_await furrow::wait::EndOfFrame();
        }
        co_await furrow::wait::EndOfFrame();
        GlowTime -= furrow::engine().clock().deltaTime;
    }
    co_await furrow::wait::Seconds(kHoldSeconds);
    ResetMaterial();
    ShowingOutline = false;
    co_await furrow::wait::NextFrame();
}

void OutlineOnHit::setRim(furrow::Renderer* part, float level, std::size_t index) {
    // A missing part and a part without a material both end up null here, and the warning tells
    // them apart.
    auto material = part ? part->sharedMaterial(0) : nullptr;
    if (!material) {
        furrow::log::warn("OutlineOnHit on ", object().path(), ": bodyparts index ", index,
                          part ? " has no material" : " is not set", "; that part does not flash");
        return;
    }
    material->setColor(kRimColor, furrow::Color{level, level, level, 1.0f});
}

}  // namespace game
