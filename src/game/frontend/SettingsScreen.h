#pragma once
// The settings screen's own parts: the line that tells what the last change did, and
// putting every control back to the input table's keys and pad buttons.
#include <string>

#include "platform/runtime/Engine.h"

namespace furrow::ui {
class Text;
}

namespace game {

class SettingsScreen : public furrow::Behaviour {
public:
    static constexpr const char* kTypeName = "SettingsScreen";
    static void bind(furrow::Binder<SettingsScreen>& b);

    furrow::Ref<furrow::ui::Text> message;   // what the last action did; cleared when the screen opens

    void ResetControls();
    void onEnable() override;
};

}  // namespace game
