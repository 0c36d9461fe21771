/*
 * Applies the rules for first-run defaults, coins, play time, unlocks and purchases to the store
 * it is handed, keeping no state of its own. A win runs through recordWin, which calls earnCoins
 * (itself built on addCoins) and then unlockAfterWin. Updates that must land together are wrapped
 * in a store transaction.
 */
#include "game/core/Progress.h"

#include <cstdint>
#include <limits>

#include "game/core/SettingsKeys.h"
#include "platform/store/SettingsStore.h"

namespace game::progress {

using furrow::SettingsStore;

void initialiseFirstRun(SettingsStore& store) {
    if (store.getInt(Level_ManagerKeys::money, -1) == -1) store.setInt(Level_ManagerKeys::money, 0);
    // Zero stands for both a missing key and a stored 0 here, so either one becomes 1.
    if (store.getInt(UI_HandlerKeys::UnlockedLevels) == 0) store.setInt(UI_HandlerKeys::UnlockedLevels, 1);
    if (store.getInt(UI_HandlerKeys::UnlockedCharacters[0]) == 0) store.setInt(UI_HandlerKeys::UnlockedCharacters[0], 1);
    // These two only create the key: a stored 0 is rewritten with the same 0.
    if (store.getInt(Level_ManagerKeys::isSound_Disable) == 0) store.setInt(Level_ManagerKeys::isSound_Disable, 0);
    if (store.getInt(UI_HandlerKeys::controlUsed) == 0) store.setInt(UI_HandlerKeys::controlUsed, 0);
}

void checkRatingKeys(SettingsStore& store) {
    if (store.getInt(Level_ManagerKeys::rateus) == 0) store.setInt(Level_ManagerKeys::rateus, 0);
    if (store.getString(Level_ManagerKeys::isRated, keys::NotRated) != keys::Rated)
        store.setString(Level_ManagerKeys::isRated, keys::NotRated);
}

void addCoins(SettingsStore& store, int amount) {
    // The sum is made in 64 bits so that it can be clamped afterwards: the largest int plus 1
    // stays the largest int.
    std::int64_t total = std::int64_t{store.getInt(Level_ManagerKeys::money)} + amount;
    if (total > std::numeric_limits<int>::max()) total = std::numeric_limits<int>::max();
    if (total < std::numeric_limits<int>::min()) total = std::numeric_limits<int>::min();
    store.setInt(Level_ManagerKeys::money, static_cast<int>(total));
}

namespace {
int saturated(std::int64_t total) {
    if (total > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (total < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(total);
}
}  // namespace

void earnCoins(SettingsStore& store, int amount) {
    store.transaction([&] {
        addCoins(store, amount);
        store.setInt(keys::CoinsEarned, saturated(std::int64_t{store.getInt(keys::CoinsEarned)} + amount));
    });
}

void addPlayTime(SettingsStore& store, double seconds) {
    // Written as a negated comparison so that NaN is turned away along with zero and negative
    // times.
    if (!(seconds > 0.0)) return;
    store.setFloat(keys::PlaySeconds, static_cast<float>(store.getFloat(keys::PlaySeconds) + seconds));
}

void unlockAfterWin(SettingsStore& store, int wonLevel) {
    // In 64 bits: a level index near the int limit must not overflow into a match.
    const std::int64_t unlocked = store.getInt(UI_HandlerKeys::UnlockedLevels);
    // UnlockedLevels is a count while wonLevel is a 0-based index. With 3 unlocked, winning index
    // 2 matches and stores 4; winning index 1 gives 2, which does not match. The upper limit on
    // the count also keeps wonLevel + 2 within int.
    if (unlocked == std::int64_t{wonLevel} + 1 && unlocked < std::numeric_limits<int>::max())
        store.setInt(UI_HandlerKeys::UnlockedLevels, wonLevel + 2);
}

void recordWin(SettingsStore& store, int wonLevel, int coins) {
    // earnCoins opens its own transaction inside this one, so the outer one is what ties the coins
    // to the unlock.
    store.transaction([&] {
        earnCoins(store, coins);
        unlockAfterWin(store, wonLevel);
    });
}

bool buy(SettingsStore& store, std::string_view ownedKey, int price) {
    const int coins = store.getInt(Level_ManagerKeys::money);
    // These checks leave price between 0 and coins, so the subtraction cannot overflow or go
    // negative. With 500 coins, a price of 500 is accepted and leaves 0.
    if (price < 0 || coins < price || store.getInt(ownedKey) == 1) return false;
    store.transaction([&] {
        store.setInt(Level_ManagerKeys::money, coins - price);
        store.setInt(ownedKey, 1);
    });
    return true;
}

}  // namespace game::progress
