/*
 * Shows the bar for as long as reports keep arriving. Report stamps the time, shows the bar and
 * fills the widgets, and update compares the stamp with the clock to hide it again. Each reference
 * may be empty, and then its part is skipped.
 */
#include "game/core/FieldProgressBar.h"

#include <algorithm>
#include <cmath>

#include "game/core/GameState.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/WidgetRect.h"

namespace game {

void FieldProgressBar::bind(furrow::Binder<FieldProgressBar>& b) {
    b.field("bar", &FieldProgressBar::bar)
     .field("slider", &FieldProgressBar::slider)
     .field("label", &FieldProgressBar::label)
     .field("winMark", &FieldProgressBar::winMark);
}

FieldProgressBar* FieldProgressBar::instance() { return GameState::findRunning<FieldProgressBar>(); }

void FieldProgressBar::start() {
    GameState::get().running<FieldProgressBar>() = this;
    if (auto* b = bar.get()) b->setActive(false);
}

void FieldProgressBar::update() {
    auto* b = bar.get();
    if (!b) return;
    // Before the first report lastReport_ lies far in the past, so the bar stays hidden. A report
    // at 12.0 keeps it up through 13.0.
    const bool reported = furrow::engine().clock().timeSinceLoad - lastReport_ <= HideAfter;
    if (b->activeSelf() != reported) b->setActive(reported);
}

std::string FieldProgressBar::labelFor(float percent, float winAt) {
    auto whole = [](float v) {
        // The finite test must come first: clamp lets NaN through, and converting NaN to int is
        // undefined. 70.9 reads 70.
        return std::to_string(static_cast<int>(std::floor(std::clamp(std::isfinite(v) ? v : 0.0f, 0.0f, 100.0f))));
    };
    return "FIELD " + whole(percent) + "%  (" + whole(winAt) + "% WINS)";
}

void FieldProgressBar::Report(float percent, float winAt) {
    lastReport_ = furrow::engine().clock().timeSinceLoad;
    if (auto* b = bar.get()) b->setActive(true);
    if (auto* s = slider.get()) s->setValue(percent);
    if (auto* t = label.get()) t->text = labelFor(percent, winAt);
    if (auto* mark = winMark.get())
        if (auto* r = mark->getComponent<furrow::ui::WidgetRect>()) {
            // 71 becomes 0.71; both anchors get it, so the mark sits at one point along the bar.
            const float at = std::clamp(winAt / 100.0f, 0.0f, 1.0f);
            r->anchorMin.x = at;
            r->anchorMax.x = at;
        }
}

}  // namespace game
