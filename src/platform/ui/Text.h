#pragma once
// A line or block of text. The font is an asset path below assets/ (empty: the
// window's default font); fontSize is in canvas units.
#include <string>

#include "platform/ui/Graphic.h"

namespace furrow::ui {

enum class TextAlignment { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

}  // namespace furrow::ui

FURROW_ENUM(furrow::ui::TextAlignment, "TextAlignment",
            {{"TopLeft", 0}, {"Top", 1}, {"TopRight", 2}, {"Left", 3}, {"Center", 4}, {"Right", 5},
             {"BottomLeft", 6}, {"Bottom", 7}, {"BottomRight", 8}})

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
