#pragma once
// Four statistic bars (hit points, armour, speed, turning) easing toward the values
// of the browsed ship, and the weapon index steps. The shown item follows
// Level_Manager::vehicle every frame, so a step always starts from the browsed ship:
// NextCharacter gives vehicle + 1 and PrevCharacter vehicle - 1, wrapped to the list.
#include <string>
#include <vector>

#include "game/frontend/SceneArrays.h"
#include "platform/runtime/Engine.h"

namespace furrow::ui {
class Slider;
}

namespace game {

class WeaponSelection : public furrow::Behaviour {
public:
    static constexpr const char* kTypeName = "WeaponSelection";
    static void bind(furrow::Binder<WeaponSelection>& b);

    static constexpr float kBarRate = 2.0f;   // per second, as a blend factor

    // Statistics on the scale of the bars.
    struct WeaponDetails {
        static constexpr const char* kTypeName = "WeaponDetails";
        static void bind(furrow::Binder<WeaponDetails>& b);

        std::string name;
        std::string specialisedName;
        float Hp = 0.0f;
        float Armor = 0.0f;
        float Speed = 0.0f;
        float Turn = 0.0f;
    };

    std::vector<furrow::Ref<furrow::SceneObject>> weapons;   // only the count is used
    int currentIndex = 0;
    std::vector<furrow::Ref<furrow::ui::Slider>> details;     // 4 bars
    std::vector<WeaponDetails> weaponDetails;                 // by ship index

    void update() override;

    // With an empty weapons list there is nothing to step to; both do nothing.
    void NextCharacter();
    void PrevCharacter();

private:
    SceneArrays arrays_;
};

}  // namespace game
