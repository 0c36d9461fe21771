#pragma once
// The rules that read and write saved progress. Each takes the store it works on, so
// the main menu and the level outcome call them with engine().settings() and tests
// with a store of their own.
#include <string_view>

namespace furrow {
class SettingsStore;
}

namespace game::progress {

// Run at every main-menu start. Creates the keys a fresh install lacks: coins 0, one
// level unlocked, the first character owned, sound on, drag steering. Stored values
// are never changed; coins are told absent from a stored 0 only by the -1 default.
void initialiseFirstRun(furrow::SettingsStore& store);

// Run at every level start: "rateus" is created as 0, and "israted" becomes "no"
// unless it holds exactly "yes".
void checkRatingKeys(furrow::SettingsStore& store);

// Adds amount (may be negative) to the coins; the total saturates at the int range
// instead of wrapping.
void addCoins(furrow::SettingsStore& store, int amount);

// Coins a level pays (a win or an objective's score): added to the coins and to the
// coins ever earned, in one transaction.
void earnCoins(furrow::SettingsStore& store, int amount);

// Adds the scaled seconds of one level, won or lost, to the time played.
void addPlayTime(furrow::SettingsStore& store, double seconds);

// Winning level index wonLevel unlocks the next level only when wonLevel was the
// highest unlocked one; replaying an earlier level changes nothing.
void unlockAfterWin(furrow::SettingsStore& store, int wonLevel);

// A won level: its coins and its unlock in one transaction, so a crash between them
// cannot pay without unlocking or the other way round.
void recordWin(furrow::SettingsStore& store, int wonLevel, int coins);

// Buys the item whose owned flag is ownedKey: its price leaves the coins and the flag
// becomes 1 in one transaction, so a crash cannot take the coins without the item.
// False (nothing written) when it is already owned, the coins do not reach the price
// or the price is negative.
bool buy(furrow::SettingsStore& store, std::string_view ownedKey, int price);

}  // namespace game::progress
