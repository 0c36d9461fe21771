#pragma once
// Keyboard and pad control of the widgets: one focused selectable, moved by the arrow
// keys (the pad's D-pad and stick arrive as the same keys and axes), Tab and Shift+Tab;
// Return activates it, Escape presses the visible cancel button.
//
// Rules:
// - Candidates are the interactable, navigable selectables whose centre the pointer
//   could click (nothing drawn over it, inside the screen): a dialog over a panel
//   leaves only its own buttons.
// - Nothing is focused until a navigation key is used; the first one focuses the
//   visible defaultFocus selectable, else the top-most (then left-most) candidate.
//   From then on, whenever the focused widget goes away (a panel closes, the scene
//   changes), the focus moves to the new default at once, so it is always drawn; a
//   focus so placed also moves to a defaultFocus widget that shows up later (a panel
//   that slides in), until the player moves it.
//   Pressing the pointer ends keyboard mode and clears the focus.
// - An arrow moves to the nearest candidate in that direction, by distance along it
//   plus twice the distance across; with none there the focus stays. Left and right
//   on a focused widget that steps its own value (a slider, a choice) step it instead.
// - While held (a settings screen waiting for "press a key"), keys do nothing here.
// - The stick (axes "Horizontal" and "Vertical") counts when it crosses half way,
//   unless an arrow key is held, so a key that also drives the axis moves once.
// Keys are read with the virtual input's went-down rule, after the frame's updates.
#include <string>

#include <glm/glm.hpp>

#include "platform/scene/Object.h"
#include "platform/ui/WidgetLayout.h"

namespace furrow {
class VirtualInput;
}

namespace furrow::ui {

class FocusNavigator {
public:
    Selectable* focused() const { return focused_.get(); }
    bool keyboardMode() const { return active_; }

    // One frame: reads the keys, moves or activates. layout is rebuilt by relayout()
    // only on frames that need it.
    template <class Relayout>
    void frame(const VirtualInput& in, Relayout&& relayout) {
        Intent intent = read(in);
        if (!active_ && intent.none()) return;
        apply(intent, relayout());
    }
    void pointerPressed();
    void clear();
    void hold(bool held) { held_ = held; }
    bool held() const { return held_; }
    // Moves the focus to s (tests, code that opens a dialog).
    void focus(Selectable* s);

private:
    struct Intent {
        glm::ivec2 move{0};
        int tab = 0;   // +1 Tab, -1 Shift+Tab
        bool submit = false, cancel = false;
        bool none() const { return move == glm::ivec2(0) && tab == 0 && !submit && !cancel; }
    };
    Intent read(const VirtualInput& in);
    void apply(const Intent& intent, const WidgetLayout& layout);

    Ref<Selectable> focused_;
    bool active_ = false;
    bool placedByDefault_ = false;
    bool held_ = false;   // the focus was put there, not moved by the player
    glm::vec2 lastStick_{0.0f};
};

// True when the widget of entry can take the keyboard focus in layout.
bool focusCandidate(const WidgetLayout& layout, const WidgetEntry& entry);

}  // namespace furrow::ui
