#pragma once
// A slider of the settings screen bound to one int settings key (a volume, 0 to 100):
// dragging it, or Left/Right while it has the focus, writes the key at once; the
// slider and its label ("Music: 70 %") follow the stored value, so a write from
// elsewhere shows too. An absent key reads as defaultValue.
#include <string>

#include "platform/ui/Slider.h"

namespace furrow::ui {
class Text;
}

namespace game {

class SettingSlider : public furrow::ui::Slider {
public:
    static constexpr const char* kTypeName = "SettingSlider";
    static void bind(furrow::Binder<SettingSlider>& b);

    std::string key;                     // "audio.music"
    int defaultValue = 0;
    std::string caption;                 // "Music"
    std::string unit = " %";
    furrow::Ref<furrow::ui::Text> label; // default: the Text of the child "Label"

    bool step(int direction) override;
    void pointerDown(glm::vec2 point, const furrow::ui::ScreenRect& rect) override;
    void awake() override;
    void update() override;

private:
    void store();
    void show();
};

}  // namespace game
