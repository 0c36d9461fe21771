/*
 * Binds the text widget's own fields to scene data on top of Graphic's.
 */
#include "platform/ui/Text.h"

namespace furrow::ui {

void Text::bind(Binder<Text>& b) {
    b.inherit<Graphic>()
     .field("text", &Text::text)
     .field("fontSize", &Text::fontSize)
     .field("alignment", &Text::alignment)
     .field("font", &Text::font);
}

}  // namespace furrow::ui
