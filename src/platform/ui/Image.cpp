/*
 * Binds the image's scene fields and keeps its fill share usable. The public, bound fillAmount can
 * be written past setFillAmount, so fill checks again on reading; NaN there shows the whole
 * picture.
 */
#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "platform/log/Log.h"
#include "platform/scene/SceneObject.h"

namespace furrow::ui {

void Image::bind(Binder<Image>& b) {
    b.inherit<Graphic>()
     .field("sprite", &Image::sprite)
     .field("fillAmount", &Image::fillAmount);
}

float Image::fill() const { return std::isnan(fillAmount) ? 1.0f : std::clamp(fillAmount, 0.0f, 1.0f); }

void Image::setFillAmount(float amount) {
    if (std::isnan(amount)) {
        log::error("Image on ", object().path(), ": fillAmount NaN refused");
        return;
    }
    fillAmount = std::clamp(amount, 0.0f, 1.0f);
}

}  // namespace furrow::ui
