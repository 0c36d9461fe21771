#pragma once
// An on-screen damage number that removes itself: Show writes the number, 2 s later
// DelayedDisabled hides the object and destroys it 1 s after that (scaled time, so a
// pause holds it). Each hit uses its own copy (Level_Manager::ShowDamageOnCanvas), so
// numbers never overwrite each other.
#include "platform/runtime/Engine.h"

namespace furrow::ui {
class Text;
}

namespace game {

class Hitpoint_Text : public furrow::Behaviour {
public:
    static constexpr const char* kTypeName = "Hitpoint_Text";
    static void bind(furrow::Binder<Hitpoint_Text>& b);

    static constexpr float kShowSeconds = 2.0f;
    static constexpr float kFadeSeconds = 1.0f;

    furrow::Ref<furrow::ui::Text> hitpointText;

    // The number as a plain integer ("-25").
    void Show(int damage);
    void DelayedDisabled();
};

}  // namespace game
