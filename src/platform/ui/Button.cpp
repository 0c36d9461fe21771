/*
 * Carries out a click in a fixed order: the interactable check, the counter, the scene-data
 * events, then the listeners added in code.
 */
#include "platform/ui/Button.h"

#include "platform/log/Log.h"
#include "platform/scene/SceneObject.h"

namespace furrow::ui {

void Button::bind(Binder<Button>& b) {
    b.inherit<Selectable>()
     .field("onClick", &Button::onClick)
     .field("cancel", &Button::cancel)
     .method("click", &Button::click);
}

bool Button::click() {
    if (!isInteractable()) {
        log::warn("Button on ", object().path(), ": click refused, the button is not interactable");
        return false;
    }
    ++clicks_;
    runWidgetEvents(onClick, *this, "onClick");
    // A listener may add or clear listeners.
    const auto listeners = listeners_;
    // Listeners added by onClick events already run in this click; those added by another listener
    // wait for the next one.
    for (auto& l : listeners)
        if (l) l();
    return true;
}

}  // namespace furrow::ui
