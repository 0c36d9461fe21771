#pragma once
// A picture, or a plain coloured rectangle when it has no sprite. The sprite is an
// asset path below assets/; the renderer resolves it and may keep the result in
// texture. fillAmount (0..1) shows that share of the picture, left to right.
#include <memory>
#include <string>

#include "platform/ui/Graphic.h"

namespace furrow::ui {

class Image : public Graphic {
public:
    static constexpr const char* kTypeName = "Image";
    static void bind(Binder<Image>& b);

    std::string sprite;
    float fillAmount = 1.0f;
    // Filled by whoever draws or downloads the picture; not scene data.
    std::shared_ptr<void> texture;

    // fillAmount clamped to 0..1.
    float fill() const;
    // Refuses NaN with an error line naming the object; clamps the rest.
    void setFillAmount(float amount);
};

}  // namespace furrow::ui
