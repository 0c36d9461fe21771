/*
 * Redraws the locks from the settings store in every update, so a purchase or a newly opened level
 * shows without a call to this class. The type field picks which of three behaviours the component
 * has. In ship mode update also records index and Prefvalue, and BuyItem sells whatever those two
 * last named, so a ship purchase depends on update having run for the shown ship. Level mode works
 * only from the count of unlocked levels and the slot held in GameState.
 */
#include "game/frontend/LockHandler.h"

#include "game/core/CoinText.h"
#include "game/core/GameState.h"
#include "game/core/Level_Manager.h"
#include "game/core/Progress.h"
#include "game/frontend/UI_Handler.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace game {

void LockHandler::bind(furrow::Binder<LockHandler>& b) {
    b.field("type", &LockHandler::type)
     .field("value", &LockHandler::value)
     .field("Buy", &LockHandler::Buy)
     .field("Select", &LockHandler::Select)
     .field("price", &LockHandler::price)
     .field("Locks", &LockHandler::Locks)
     .field("LevelsText", &LockHandler::LevelsText)
     .field("NotEnoughMoney", &LockHandler::NotEnoughMoney)
     .field("StartButton", &LockHandler::StartButton)
     .field("LockedNotice", &LockHandler::LockedNotice)
     .field("index", &LockHandler::index)
     .field("check", &LockHandler::check)
     .field("Prefvalue", &LockHandler::Prefvalue)
     .method("BuyItem", &LockHandler::BuyItem);
}

void LockHandler::onEnable() {
    if (UI_Handler* menu = UI_Handler::instance()) menu->Onlevel_click(GameState::get().levels);
    else furrow::log::warn("LockHandler on ", object().path(), ": no UI_Handler in the scene; the slot is not highlighted");
}

void LockHandler::update() {
    switch (type) {
        case UI_Type::Character_Selection: {
            const int v = GameState::get().vehicle;
            // An index outside the key table leaves check, index and Prefvalue as they were; the
            // break leaves only the switch, so the buy control below is still updated.
            if (!arrays_.inRange(*this, "UI_Handler.UnlockedCharacters", UI_HandlerKeys::UnlockedCharacters.size(), v))
                break;
            const char* key = UI_HandlerKeys::UnlockedCharacters[static_cast<std::size_t>(v)];
            check = furrow::engine().settings().getInt(key) == 0;
            if (auto* lock = arrays_.at(*this, "Locks", Locks, 0)) lock->setActive(check);
            if (auto* label = price.get()) {
                // An owned ship has its price cleared; a locked one without an entry in value
                // keeps the text already in the label.
                if (!check) label->text.clear();
                else if (const int* p = arrays_.value(*this, "value", value, v)) label->text = "Price: " + coinText(*p);
            }
            index = v;
            Prefvalue = key;
            break;
        }
        case UI_Type::Level_Selection: {
            const int unlocked = furrow::engine().settings().getInt(UI_HandlerKeys::UnlockedLevels);
            for (std::size_t i = 0; i < Locks.size(); ++i) {
                // With 3 levels unlocked, slots 0 to 2 show their number and slot 3 onward the
                // lock.
                const bool playable = static_cast<int>(i) < unlocked;
                show(Locks[i], !playable);
                if (i < LevelsText.size()) show(LevelsText[i], playable);
            }
            const std::string notice = lockedText(GameState::get().levels, unlocked);
            if (auto* start = StartButton.get()) start->interactable = notice.empty();
            if (auto* text = LockedNotice.get()) text->text = notice;
            break;
        }
        case UI_Type::Weapon_Selection: break;
    }
    if (Select && Buy) Buy->setActive(check);
}

// Slot 4 with 3 levels unlocked gives "Level 5 is locked: win Level 4 to unlock it"; slot 0 or
// below has no earlier level to name.
std::string LockHandler::lockedText(int slot, int unlocked) {
    if (slot >= 0 && slot < unlocked) return {};
    if (slot <= 0) return "Level 1 is locked";
    // Levels open one at a time: winning the one before a slot opens it.
    return "Level " + std::to_string(slot + 1) + " is locked: win Level " + std::to_string(slot) + " to unlock it";
}

void LockHandler::BuyItem() {
    const int coins = furrow::engine().settings().getInt(Level_ManagerKeys::money);
    // In ship mode index was set by the last update; without a price nothing is sold and no dialog
    // opens.
    const int* cost = arrays_.value(*this, "value", value, index);
    if (!cost) return;
    if (coins >= *cost) {
        if (Prefvalue.empty()) {
            furrow::log::warn("LockHandler on ", object().path(), ": this lock names no item to buy; no coins taken");
            return;
        }
        if (furrow::engine().settings().getInt(Prefvalue) == 1) return;   // already owned: nothing to sell
        if (progress::buy(furrow::engine().settings(), Prefvalue, *cost)) furrow::engine().settings().flush();
        return;
    }
    // Only a shortage of coins leads here.
    switch (type) {
        case UI_Type::Weapon_Selection:
            if (UI_Handler* menu = UI_Handler::instance()) menu->OnWeaponSelect();
            break;
        case UI_Type::Character_Selection: show(NotEnoughMoney, true); break;
        case UI_Type::Level_Selection: break;
    }
}

}  // namespace game
