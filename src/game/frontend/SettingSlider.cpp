/*
 * Keeps a slider and one stored int in step. Input goes through the base slider first and is then
 * written to the key by store(); show() works the other way every frame, reading the key back into
 * the slider and its label, so the stored value wins over the slider's own.
 */
#include "game/frontend/SettingSlider.h"

#include <cmath>

#include "platform/runtime/Engine.h"
#include "platform/scene/SceneObject.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Text.h"

namespace game {

void SettingSlider::bind(furrow::Binder<SettingSlider>& b) {
    b.inherit<furrow::ui::Slider>()
     .field("key", &SettingSlider::key)
     .field("defaultValue", &SettingSlider::defaultValue)
     .field("caption", &SettingSlider::caption)
     .field("unit", &SettingSlider::unit)
     .field("label", &SettingSlider::label);
}

void SettingSlider::awake() {
    Slider::awake();
    wholeNumbers = true;
    if (!label)
        if (auto* child = object().find("Label")) label = child->getComponent<furrow::ui::Text>();
    show();
}

bool SettingSlider::step(int direction) {
    Slider::step(direction);
    store();
    return true;
}

void SettingSlider::pointerDown(glm::vec2 point, const furrow::ui::ScreenRect& rect) {
    Slider::pointerDown(point, rect);
    store();
}

void SettingSlider::store() {
    if (!key.empty()) furrow::engine().settings().setInt(key, int(std::lround(value())));
    show();
}

void SettingSlider::update() { show(); }

void SettingSlider::show() {
    if (key.empty()) return;
    const int stored = furrow::engine().settings().getInt(key, defaultValue);
    // Both sides are compared as whole numbers, so a slider at 70.4 with 70 stored is left alone
    // and setValue runs only on a real difference.
    if (int(std::lround(value())) != stored) setValue(float(stored));
    if (auto* text = label.get()) {
        std::string line = (caption.empty() ? std::string() : caption + ": ") + std::to_string(int(std::lround(value()))) + unit;
        if (text->text != line) text->text = std::move(line);
    }
}

}  // namespace game
