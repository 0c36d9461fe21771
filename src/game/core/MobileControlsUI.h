#pragma once
// The on-screen controls layer: hides the driving and attack controls, and swaps the
// attack button's icon by name.
#include <string>
#include <vector>

#include "platform/runtime/Engine.h"

namespace game {

class MobileControlsUI : public furrow::Behaviour {
public:
    static constexpr const char* kTypeName = "MobileControlsUI";
    static void bind(furrow::Binder<MobileControlsUI>& b);

    struct IconImages {
        static constexpr const char* kTypeName = "IconImages";
        static void bind(furrow::Binder<IconImages>& b);

        std::string _name;
        std::string _sprite;   // sprite asset path
    };

    furrow::Ref<furrow::SceneObject> joystick;
    furrow::Ref<furrow::SceneObject> touchPad;
    furrow::Ref<furrow::SceneObject> attack1;
    furrow::Ref<furrow::SceneObject> attack2;
    // The first entry is the fallback for a name that matches none.
    std::vector<IconImages> attacksIcons;

    // touchPad is left as it is.
    void DisableAllControls();
    // The icon is the Image on attack1's first child; the first exact match wins.
    void ChangeAttackButtonImage(std::string _name);
};

}  // namespace game
