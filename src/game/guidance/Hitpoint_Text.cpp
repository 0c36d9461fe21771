/*
 * Writes a damage number into a text widget, then hides and destroys its object through a delayed
 * call.
 */
#include "game/guidance/Hitpoint_Text.h"

#include <string>

#include "platform/ui/Text.h"

namespace game {

void Hitpoint_Text::bind(furrow::Binder<Hitpoint_Text>& b) {
    b.field("hitpointText", &Hitpoint_Text::hitpointText)
     .method("Show", &Hitpoint_Text::Show)
     .method("DelayedDisabled", &Hitpoint_Text::DelayedDisabled);
}

void Hitpoint_Text::Show(int damage) {
    if (furrow::ui::Text* text = hitpointText.get())
        text->text = std::to_string(damage);
    else
        furrow::log::warn("Hitpoint_Text on ", object().path(), ": hitpointText is not set; damage ", damage,
                          " not written");
    // Scheduled even when the text is missing, so the object is still removed. The call goes by
    // name, so the string must match the method.
    callLater("DelayedDisabled", kShowSeconds);
}

void Hitpoint_Text::DelayedDisabled() {
    object().setActive(false);
    furrow::engine().scene().destroy(&object(), kFadeSeconds);
}

}  // namespace game
