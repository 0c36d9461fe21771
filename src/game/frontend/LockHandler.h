#pragma once
// Locks on the main menu's panels. Level slots: a lock on every slot not yet
// unlocked, the level number on the others. Ships: the browsed ship's lock, price
// and buy control, and buying it with coins. Weapons: a buy attempt without enough
// coins goes to the menu's weapon check.
//
// Only a ship lock names an item to buy (Prefvalue, set while drawing); buying on a
// lock without one, or of an item already owned, takes nothing. A purchase is flushed to disk at once.
#include <string>
#include <vector>

#include "game/frontend/SceneArrays.h"
#include "platform/runtime/Engine.h"

namespace furrow::ui {
class Button;
class Text;
}

namespace game {

class LockHandler : public furrow::Behaviour {
public:
    static constexpr const char* kTypeName = "LockHandler";
    static void bind(furrow::Binder<LockHandler>& b);

#define GAME_UI_TYPES(X) X(Level_Selection, 0) X(Character_Selection, 1) X(Weapon_Selection, 2)
    enum class UI_Type : std::int32_t { GAME_UI_TYPES(FURROW_ENUMERATOR) };

    UI_Type type = UI_Type::Level_Selection;
    std::vector<int> value;   // coins per item; by vehicle for ship locks
    // The buy control is managed only when both are set.
    furrow::Ref<furrow::SceneObject> Buy;
    furrow::Ref<furrow::SceneObject> Select;
    furrow::Ref<furrow::ui::Text> price;
    // One per level slot, or entry 0 only for a ship lock.
    std::vector<furrow::Ref<furrow::SceneObject>> Locks;
    std::vector<furrow::Ref<furrow::SceneObject>> LevelsText;   // may be shorter than Locks
    furrow::Ref<furrow::SceneObject> NotEnoughMoney;            // optional
    // Level slots, both optional: the start control is not interactable while the
    // centred slot is locked, and the notice says which win unlocks it.
    furrow::Ref<furrow::ui::Button> StartButton;
    furrow::Ref<furrow::ui::Text> LockedNotice;
    int index = 0;              // item the buy control applies to
    bool check = false;         // the shown item is locked
    std::string Prefvalue;      // ownership key of the shown item; empty: none

    void onEnable() override;
    void update() override;

    void BuyItem();

    // What the notice says for a level slot (0-based) with `unlocked` levels open;
    // empty when the slot can be started.
    static std::string lockedText(int slot, int unlocked);

private:
    SceneArrays arrays_;
};

}  // namespace game

FURROW_ENUM(game::LockHandler::UI_Type, "UI_Type", GAME_UI_TYPES)
