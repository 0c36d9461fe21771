#pragma once
// A button: a click runs the onClick bindings from scene data, then the listeners
// added in code. The command driver clicks a button by invoking its bound method
// "click"; a click on a button that is not interactable (or not active and enabled)
// is refused with a warning line, as the player could not have made it.
#include <functional>
#include <vector>

#include "platform/ui/Selectable.h"
#include "platform/ui/WidgetEvent.h"

namespace furrow::ui {

class Button : public Selectable {
public:
    static constexpr const char* kTypeName = "Button";
    static void bind(Binder<Button>& b);

    std::vector<WidgetEvent> onClick;
    // Escape (pad B) presses the visible cancel button: a panel's Back, a dialog's No.
    bool cancel = false;

    void addListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
    void clearListeners() { listeners_.clear(); }
    // True when the click was made (the button was interactable).
    bool click();
    int clickCount() const { return clicks_; }

    void pointerClick() override { click(); }

private:
    std::vector<std::function<void()>> listeners_;
    int clicks_ = 0;
};

}  // namespace furrow::ui
