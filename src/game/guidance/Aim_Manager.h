#pragma once
// The aiming reticle: red while a target is detected, white otherwise.
#include "platform/runtime/Engine.h"

namespace furrow::ui {
class Image;
class WidgetRect;
}  // namespace furrow::ui

namespace game {

class Aim_Manager : public furrow::Behaviour {
public:
    static constexpr const char* kTypeName = "Aim_Manager";
    static void bind(furrow::Binder<Aim_Manager>& b);

    furrow::Ref<furrow::ui::WidgetRect> horizontalAim;
    furrow::Ref<furrow::ui::Image> aimImage;   // the image on horizontalAim, found at start

    void TargetDetect(bool detected);

    void start() override;
};

}  // namespace game
