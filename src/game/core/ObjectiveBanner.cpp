/*
 * Reacts to a banner panel being enabled: timerDisable is read only at that moment, so clearing it
 * after HideAfterDelay has started does not keep the panel up.
 */
#include "game/core/ObjectiveBanner.h"

namespace game {

void ObjectiveBanner::bind(furrow::Binder<ObjectiveBanner>& b) {
    b.field("timeDelay", &ObjectiveBanner::timeDelay)
     .field("timerDisable", &ObjectiveBanner::timerDisable)
     .field("audio", &ObjectiveBanner::audio);
}

void ObjectiveBanner::onEnable() {
    if (auto* a = audio.get()) a->PlayButtonSound();
    if (timerDisable) startRoutine(HideAfterDelay());
}

furrow::Routine ObjectiveBanner::HideAfterDelay() {
    co_await furrow::wait::Seconds(timeDelay);
    object().setActive(false);
}

}  // namespace game
