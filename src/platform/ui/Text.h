#pragma once
// A line or block of text. The font is an asset path below assets/ (empty: the
// window's default font); fontSize is in canvas units.
#include <string>

#include "platform/ui/Graphic.h"

namespace furrow::ui {

#define FURROW_TEXT_ALIGNMENTS(X)                                                                         \
    X(TopLeft, 0) X(Top, 1) X(TopRight, 2) X(Left, 3) X(Center, 4) X(Right, 5) X(BottomLeft, 6) X(Bottom, 7) \
    X(BottomRight, 8)
enum class TextAlignment { FURROW_TEXT_ALIGNMENTS(FURROW_ENUMERATOR) };

}  // namespace furrow::ui

FURROW_ENUM(furrow::ui::TextAlignment, "TextAlignment", FURROW_TEXT_ALIGNMENTS)

namespace furrow::ui {

class Text : public Graphic {
public:
    static constexpr const char* kTypeName = "Text";
    static void bind(Binder<Text>& b);

    std::string text;
    int fontSize = 14;
    TextAlignment alignment = TextAlignment::TopLeft;
    std::string font;
};

}  // namespace furrow::ui
