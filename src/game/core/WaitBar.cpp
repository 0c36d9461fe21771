/*
 * Shows a countdown on the HUD while a timed wait runs. Begin starts Run as a routine, which
 * refreshes slider and label once per frame from the same elapsed time; start registers the bar
 * and keeps it hidden until then.
 */
#include "game/core/WaitBar.h"

#include <algorithm>
#include <cmath>

#include "game/core/GameState.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace game {

void WaitBar::bind(furrow::Binder<WaitBar>& b) {
    b.field("bar", &WaitBar::bar).field("slider", &WaitBar::slider).field("label", &WaitBar::label);
}

WaitBar* WaitBar::instance() { return GameState::findRunning<WaitBar>(); }

void WaitBar::start() {
    GameState::get().running<WaitBar>() = this;
    if (auto* b = bar.get()) b->setActive(false);
}

std::string WaitBar::labelFor(const std::string& caption, float secondsLeft) {
    // Rounding up keeps the label from reading 0 while time remains: 6.2 reads 7. A non-finite
    // value has no valid int conversion, so it reads 0.
    const int left = std::isfinite(secondsLeft) ? static_cast<int>(std::ceil(std::max(0.0f, secondsLeft))) : 0;
    return caption + " " + std::to_string(left) + " s";
}

void WaitBar::Begin(std::string caption, float seconds) {
    // Stopped first, since two runs would write to the same slider and the older one could hide
    // the bar early.
    stopRoutine(running_);
    running_ = startRoutine(Run(std::move(caption), seconds));
}

furrow::Routine WaitBar::Run(std::string caption, float seconds) {
    if (auto* b = bar.get()) b->setActive(true);
    float elapsed = 0.0f;
    while (elapsed < seconds) {
        if (auto* s = slider.get()) s->setValue(seconds > 0.0f ? elapsed / seconds * 100.0f : 100.0f);
        if (auto* t = label.get()) t->text = labelFor(caption, seconds - elapsed);
        co_await furrow::wait::NextFrame{};
        elapsed += furrow::engine().clock().deltaTime;
    }
    if (auto* b = bar.get()) b->setActive(false);
}

}  // namespace game
