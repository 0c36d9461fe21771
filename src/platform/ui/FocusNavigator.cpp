/*
 * Turns key presses and stick movement into at most one focus step or activation per frame. read
 * reduces the input to an Intent; apply collects the candidates of the layout, finds the focused
 * widget among them or places a default, then tries cancel, submit, Tab and movement in that
 * order. The focus lives both in a reference here and in a flag on the widget, so changes must go
 * through focus(). read has to run each frame, even when nothing is applied, because the next one
 * compares the stick with the position it stored.
 */
#include "platform/ui/FocusNavigator.h"

#include <cmath>
#include <limits>
#include <vector>

#include "platform/input/VirtualInput.h"
#include "platform/runtime/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"

namespace furrow::ui {
namespace {

constexpr float kStickThreshold = 0.5f;

glm::vec2 centre(const ScreenRect& r) { return (r.min + r.max) * 0.5f; }

bool arrowHeld(const VirtualInput& in) { return in.key("Up") || in.key("Down") || in.key("Left") || in.key("Right"); }

// -1, 0 or +1 when the stick crossed the threshold this frame.
int stickEdge(float before, float now) {
    // Moving from 0.3 to 0.6 gives 1; staying at 0.6 gives 0, so a held stick does not repeat
    // until it has dropped below the threshold.
    if (now >= kStickThreshold && before < kStickThreshold) return 1;
    if (now <= -kStickThreshold && before > -kStickThreshold) return -1;
    return 0;
}

// The pointers refer to the layout's own entries, so the list must not outlive the layout.
std::vector<const WidgetEntry*> candidates(const WidgetLayout& layout) {
    std::vector<const WidgetEntry*> out;
    for (const auto& e : layout.entries())
        if (focusCandidate(layout, e)) out.push_back(&e);
    return out;
}

const WidgetEntry* entryOf(const std::vector<const WidgetEntry*>& list, const Selectable* s) {
    for (const auto* e : list)
        if (e->selectable == s) return e;
    return nullptr;
}

const WidgetEntry* defaultOf(const std::vector<const WidgetEntry*>& list) {
    const WidgetEntry* best = nullptr;
    for (const auto* e : list) {
        // The first defaultFocus entry wins outright, wherever it is on the screen.
        if (e->selectable->defaultFocus) return e;
        const glm::vec2 c = centre(e->screen), b = best ? centre(best->screen) : glm::vec2(0.0f);
        // Larger y is higher up. Centres within half a unit of height count as one row, where the
        // smaller x wins.
        if (!best || c.y > b.y + 0.5f || (std::abs(c.y - b.y) <= 0.5f && c.x < b.x)) best = e;
    }
    return best;
}

const WidgetEntry* nearestToward(const std::vector<const WidgetEntry*>& list, const WidgetEntry& from, glm::vec2 dir) {
    const glm::vec2 c = centre(from.screen);
    const WidgetEntry* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (const auto* e : list) {
        if (e == &from) continue;
        const glm::vec2 d = centre(e->screen) - c;
        const float along = glm::dot(d, dir);
        if (along <= 1.0f) continue;
        const float across = std::abs(glm::dot(d, glm::vec2(-dir.y, dir.x)));
        // Going right, a widget at offset (100, 0) scores 100 and one at (60, 30) scores 60 + 2 x
        // 30 = 120, so the farther but straighter one is chosen. Widgets behind or level with the
        // start were dropped above.
        const float score = along + 2.0f * across;
        if (score < bestScore) {
            bestScore = score;
            best = e;
        }
    }
    return best;
}

}  // namespace

bool focusCandidate(const WidgetLayout& layout, const WidgetEntry& e) {
    Selectable* s = e.selectable;
    if (!s || !s->navigable || !e.interactable || !s->isInteractable() || e.object != &s->object()) return false;
    const glm::vec2 c = centre(e.screen);
    if (c.x < 0 || c.y < 0 || c.x > float(screen::width()) || c.y > float(screen::height())) return false;
    return layout.hitTest(c).handler == s;
}

FocusNavigator::Intent FocusNavigator::read(const VirtualInput& in) {
    Intent i;
    if (in.keyDown("Up")) i.move.y += 1;
    if (in.keyDown("Down")) i.move.y -= 1;
    if (in.keyDown("Right")) i.move.x += 1;
    if (in.keyDown("Left")) i.move.x -= 1;
    const glm::vec2 stick{in.axis("Horizontal"), in.axis("Vertical")};
    if (!arrowHeld(in) && i.move == glm::ivec2(0))
        i.move = {stickEdge(lastStick_.x, stick.x), stickEdge(lastStick_.y, stick.y)};
    // Stored even when an arrow key took precedence; otherwise releasing the key while the axis is
    // still past half way would look like a new crossing.
    lastStick_ = stick;
    if (i.move.x != 0 && i.move.y != 0) i.move.x = 0;   // one step a frame, up/down first
    if (in.keyDown("Tab")) i.tab = in.key("Left Shift") || in.key("Right Shift") ? -1 : 1;
    i.submit = in.keyDown("Return") || in.keyDown("Keypad Enter");
    i.cancel = in.keyDown("Escape");
    return i;
}

void FocusNavigator::apply(const Intent& intent, const WidgetLayout& layout) {
    // Input read while held is dropped, but the stick position is already up to date, so letting
    // go of the hold causes no false step.
    if (held_) return;
    const auto list = candidates(layout);
    const WidgetEntry* at = entryOf(list, focused_.get());
    active_ = true;
    if (!at || (placedByDefault_ && !at->selectable->defaultFocus)) {
        // Waking keyboard mode, or the focused widget went away (or a panel's default
        // arrived after a stand-in took the focus, as when a panel slides in): the key
        // only shows where the focus is now. A cancel still goes back, as it needs no focus.
        const WidgetEntry* landing = defaultOf(list);
        if (!at || (landing && landing->selectable->defaultFocus)) {
            at = landing;
            focus(at ? at->selectable : nullptr);
            placedByDefault_ = true;
            if (!intent.cancel) return;
        }
    }
    // Using a key accepts the placed focus, so a defaultFocus widget that appears later no longer
    // takes it over.
    if (!intent.none()) placedByDefault_ = false;
    if (intent.cancel) {
        // Searches backwards, so of several cancel buttons the last in layout order is clicked.
        // Without one, the other parts of the intent are still tried.
        for (auto it = list.rbegin(); it != list.rend(); ++it)
            if (auto* b = dynamic_cast<Button*>((*it)->selectable); b && b->cancel) {
                b->click();
                return;
            }
    }
    if (!at) return;
    if (intent.submit) {
        at->selectable->pointerClick();
        return;
    }
    if (intent.tab != 0 && !list.empty()) {
        // Ends without a bounds check because at was taken from this same list.
        std::size_t i = 0;
        while (list[i] != at) ++i;
        // Adding the size minus 1 steps back without going below zero in unsigned arithmetic: with
        // 4 entries, Shift+Tab from 0 gives (0 + 4 + 3) % 4 = 3, and Tab from 3 gives 0.
        i = (i + list.size() + std::size_t(intent.tab > 0 ? 1 : list.size() - 1)) % list.size();
        focus(list[i]->selectable);
        return;
    }
    if (intent.move == glm::ivec2(0)) return;
    if (intent.move.x != 0 && at->selectable->step(intent.move.x)) return;
    if (const WidgetEntry* next = nearestToward(list, *at, glm::vec2(intent.move))) focus(next->selectable);
}

void FocusNavigator::focus(Selectable* s) {
    // Clearing the old flag before setting the new one leaves it true when s already has the
    // focus.
    if (auto* old = focused_.get()) old->focused_ = false;
    focused_ = s;
    if (s) s->focused_ = true;
}

void FocusNavigator::pointerPressed() {
    active_ = false;
    focus(nullptr);
}

// Keyboard mode stays as it was, unlike after pointerPressed; if it is on, the next frame that is
// not held places a default again.
void FocusNavigator::clear() { focus(nullptr); }

}  // namespace furrow::ui
