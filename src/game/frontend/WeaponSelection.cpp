/*
 * Eases four stat bars toward the figures of the current vehicle and steps the weapon index held
 * in the shared GameState. Each update copies the vehicle into currentIndex, so the index a step
 * stores there lasts only until the next update, while GameState's weapons keeps the result.
 */
#include "game/frontend/WeaponSelection.h"

#include <algorithm>

#include "game/core/GameState.h"
#include "game/core/Level_Manager.h"
#include "platform/ui/Slider.h"

namespace game {

void WeaponSelection::WeaponDetails::bind(furrow::Binder<WeaponDetails>& b) {
    b.field("name", &WeaponDetails::name)
     .field("specialisedName", &WeaponDetails::specialisedName)
     .field("Hp", &WeaponDetails::Hp)
     .field("Armor", &WeaponDetails::Armor)
     .field("Speed", &WeaponDetails::Speed)
     .field("Turn", &WeaponDetails::Turn);
}

void WeaponSelection::bind(furrow::Binder<WeaponSelection>& b) {
    b.field("weapons", &WeaponSelection::weapons)
     .field("currentIndex", &WeaponSelection::currentIndex)
     .field("details", &WeaponSelection::details)
     .field("weaponDetails", &WeaponSelection::weaponDetails)
     .method("NextCharacter", &WeaponSelection::NextCharacter)
     .method("PrevCharacter", &WeaponSelection::PrevCharacter);
}

void WeaponSelection::update() {
    currentIndex = GameState::get().vehicle;
    // An index without an entry in weaponDetails ends the update here, and the bars keep their
    // last values.
    const WeaponDetails* w = arrays_.value(*this, "weaponDetails", weaponDetails, currentIndex);
    if (!w) return;
    const float targets[4] = {w->Hp, w->Armor, w->Speed, w->Turn};
    // At 0.02 s per frame k is 0.04, so a bar at 50 heading for 100 moves to 52. The cap at 1
    // keeps a frame longer than 0.5 s from overshooting.
    const float k = std::min(1.0f, kBarRate * furrow::engine().clock().deltaTime);
    for (int i = 0; i < 4; ++i) {
        if (auto* bar = arrays_.at(*this, "details", details, i)) bar->setValue(bar->value() + (targets[i] - bar->value()) * k);
    }
}

void WeaponSelection::NextCharacter() {
    const int count = static_cast<int>(weapons.size());
    if (count == 0) return;
    currentIndex = (currentIndex + 1) % count;
    if (currentIndex < 0) currentIndex += count;
    GameState::get().weapons = currentIndex;
}

void WeaponSelection::PrevCharacter() {
    const int count = static_cast<int>(weapons.size());
    if (count == 0) return;
    currentIndex = (currentIndex - 1) % count;
    // The remainder keeps the sign of the dividend: from 0 with 4 weapons, -1 % 4 is -1, and
    // adding 4 gives 3.
    if (currentIndex < 0) currentIndex += count;
    GameState::get().weapons = currentIndex;
}

}  // namespace game
