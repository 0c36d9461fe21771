/*
 * Settles on a material when enabled, then runs a coroutine that writes the sweep's two properties
 * into it. The image itself is only looked up to warn when it is missing; the sweep reaches the
 * screen through the WidgetMaterial.
 */
#include "game/util/ShiningItem.h"

#include <algorithm>

#include "platform/render/WidgetMaterial.h"
#include "platform/ui/Image.h"

namespace game {

void ShiningItem::bind(furrow::Binder<ShiningItem>& b) {
    b.field("shiningTime", &ShiningItem::shiningTime)
     .field("width", &ShiningItem::width)
     .field("Max", &ShiningItem::Max)
     .field("Min", &ShiningItem::Min)
     .field("sr", &ShiningItem::sr)
     .field("isShining", &ShiningItem::isShining)
     .field("material", &ShiningItem::material);
}

void ShiningItem::onEnable() {
    sr = object().getComponent<furrow::ui::Image>();
    if (!sr) furrow::log::warn("ShiningItem on ", object().path(), ": no Image on the object");
    // The widget's own material carries the sweep to the painter; a widget without one
    // gets this item's.
    auto* widgetMaterial = object().getComponent<furrow::WidgetMaterial>();
    if (!widgetMaterial) widgetMaterial = object().addComponent<furrow::WidgetMaterial>();
    if (!material) material = widgetMaterial->material;
    // Shine uses material without a null test, so it has to be settled before the routine starts.
    if (!material) material = furrow::Material::create(object().name() + " shine", "shine");
    if (!widgetMaterial->material) widgetMaterial->material = material;
    startRoutine(Shine());
}

// The sweep's time is local to the routine, so the next enable begins a fresh sweep instead of
// resuming this one.
void ShiningItem::onDisable() { stopAllRoutines(); }

furrow::Routine ShiningItem::Shine() {
    for (;;) {
        float time = 0.0f;
        material->setFloat("_Width", width);
        // With shiningTime 1 and frames of 0.25 s the fractions are 0.25, 0.5, 0.75, 1 and 1
        // again: a time of exactly 1 still passes the test, and the clamp holds 1.25 at 1.
        while (time <= shiningTime) {
            time += furrow::engine().clock().deltaTime;
            // A non-positive sweep length has no fraction to take: the band sits at Max.
            const float fraction = shiningTime > 0.0f ? std::clamp(time / shiningTime, 0.0f, 1.0f) : 1.0f;
            material->setFloat("_TimeController", Min + (Max - Min) * fraction);
            co_await furrow::wait::NextFrame();
        }
        co_await furrow::wait::Seconds(kRestSeconds);
        material->setFloat("_Width", 0.0f);
    }
}

}  // namespace game
