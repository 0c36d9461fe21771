/*
 * Hides on-screen controls and swaps the attack button's icon on request. Both operations tolerate
 * unassigned references: a missing control is skipped, and a missing button image ends in a
 * warning with no icon changed.
 */
#include "game/core/MobileControlsUI.h"

#include "platform/ui/Image.h"

namespace game {

void MobileControlsUI::IconImages::bind(furrow::Binder<IconImages>& b) {
    b.field("_name", &IconImages::_name).field("_sprite", &IconImages::_sprite);
}

void MobileControlsUI::bind(furrow::Binder<MobileControlsUI>& b) {
    b.field("joystick", &MobileControlsUI::joystick)
     .field("touchPad", &MobileControlsUI::touchPad)
     .field("attack1", &MobileControlsUI::attack1)
     .field("attack2", &MobileControlsUI::attack2)
     .field("attacksIcons", &MobileControlsUI::attacksIcons)
     .method("DisableAllControls", &MobileControlsUI::DisableAllControls)
     .method("ChangeAttackButtonImage", &MobileControlsUI::ChangeAttackButtonImage);
}

void MobileControlsUI::DisableAllControls() {
    for (auto* control : {joystick.get(), attack1.get(), attack2.get()})
        if (control) control->setActive(false);
}

void MobileControlsUI::ChangeAttackButtonImage(std::string _name) {
    // Must come before the fallback is taken, since front() on an empty vector is undefined.
    if (attacksIcons.empty()) {
        furrow::log::warn("MobileControlsUI on ", object().path(), ": index 0 is outside attacksIcons (0 entries); icon for '",
                          _name, "' left as it is");
        return;
    }
    // Starts on the fallback entry, so a name that matches nothing still yields an icon.
    const IconImages* chosen = &attacksIcons.front();
    for (const auto& icon : attacksIcons) {
        if (icon._name == _name) {
            chosen = &icon;
            break;
        }
    }
    furrow::SceneObject* button = attack1.get();
    // A missing button, child or Image each ends as a null image, so the one check below covers
    // all three cases.
    furrow::SceneObject* face = button ? button->child(0) : nullptr;
    auto* image = face ? face->getComponent<furrow::ui::Image>() : nullptr;
    if (!image) {
        furrow::log::warn("MobileControlsUI on ", object().path(), ": attack1 has no first child with an Image; icon for '",
                          _name, "' not shown");
        return;
    }
    // Only the sprite path is replaced; attack2 keeps its icon.
    image->sprite = chosen->_sprite;
}

}  // namespace game
