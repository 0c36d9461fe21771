/*
 * Tints the reticle image by detection state, using the Image that start looks up on the
 * horizontalAim object.
 */
#include "game/guidance/Aim_Manager.h"

#include "platform/ui/Image.h"
#include "platform/ui/WidgetRect.h"

namespace game {

void Aim_Manager::bind(furrow::Binder<Aim_Manager>& b) {
    b.field("horizontalAim", &Aim_Manager::horizontalAim)
     .field("aimImage", &Aim_Manager::aimImage)
     .method("TargetDetect", &Aim_Manager::TargetDetect);
}

void Aim_Manager::start() {
    if (furrow::ui::WidgetRect* rect = horizontalAim.get()) {
        // Replaces whatever aimImage held, so an Image assigned in scene data survives only when
        // horizontalAim is unset.
        aimImage = rect->object().getComponent<furrow::ui::Image>();
        if (!aimImage) furrow::log::warn("Aim_Manager on ", object().path(), ": ", rect->object().path(), " has no Image");
        return;
    }
    furrow::log::warn("Aim_Manager on ", object().path(), ": horizontalAim is not set");
}

void Aim_Manager::TargetDetect(bool detected) {
    furrow::ui::Image* image = aimImage.get();
    // Without an image each call warns, and the detection state is not stored for later.
    if (!image) {
        furrow::log::warn("Aim_Manager on ", object().path(), ": no reticle image; TargetDetect(", detected, ") not shown");
        return;
    }
    // The whole colour is overwritten, alpha included, so a tint or transparency set elsewhere is
    // lost on the next call.
    image->color = detected ? furrow::Color{1, 0, 0, 1} : furrow::Color{1, 1, 1, 1};
}

}  // namespace game
