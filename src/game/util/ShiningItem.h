#pragma once
// A shine sweep over an image, through two float properties of the material it is
// drawn with: "_Width" (the band, 0 while resting) and "_TimeController" (the band's
// place, from Min to Max over shiningTime seconds). Each sweep is followed by a rest
// of 0.1 s of scaled time, so it repeats every shiningTime + 0.1 s while enabled.
#include <memory>

#include "platform/render/Material.h"
#include "platform/runtime/Engine.h"

namespace furrow::ui {
class Image;
}

namespace game {

class ShiningItem : public furrow::Behaviour {
public:
    static constexpr const char* kTypeName = "ShiningItem";
    static void bind(furrow::Binder<ShiningItem>& b);

    static constexpr float kRestSeconds = 0.1f;

    float shiningTime = 1.0f;   // seconds per sweep; 0 or less: the band jumps to Max
    float width = 0.2f;
    float Max = 0.0f;
    float Min = 0.0f;
    furrow::Ref<furrow::ui::Image> sr;   // found on the own object when enabled
    bool isShining = false;              // not read
    // The material sr is drawn with: the WidgetMaterial's on the same object (one is
    // added when missing). Left unset, the item takes that one's, or makes a "shine"
    // material when first enabled and hands it to the widget.
    std::shared_ptr<furrow::Material> material;

    void onEnable() override;
    void onDisable() override;

private:
    furrow::Routine Shine();
};

}  // namespace game
