/*
 * Reads and writes the farm's values in the settings store, checking each one on the way in. The
 * load functions test presence, type and range in that order; a value that fails goes through
 * damaged(), which logs it and copies it aside, and the caller gets a fallback. The save functions
 * group values that belong together in one transaction, so a stage and its tiles, or a sale and
 * its coins, are stored together.
 */
#include "game/levels/FarmSave.h"

#include <algorithm>
#include <climits>
#include <sstream>

#include "game/core/Progress.h"
#include "game/core/SettingsKeys.h"
#include "platform/log/Log.h"
#include "platform/store/SettingsStore.h"

namespace game::farmsave {

using furrow::SettingsStore;

namespace {

// Two different defaults tell an int key from a key of another type.
std::optional<int> storedInt(const SettingsStore& store, std::string_view key) {
    const int a = store.getInt(key, INT_MIN);
    const int b = store.getInt(key, INT_MAX);
    // Both defaults must come back for the key to count as no int. A stored INT_MIN is returned by
    // both calls, so b differs from INT_MAX and the value is kept.
    if (a == INT_MIN && b == INT_MAX) return std::nullopt;
    return a;
}

// The stored value as text, whatever its type, for the error line and the copy.
std::string rawText(const SettingsStore& store, std::string_view key) {
    if (auto i = storedInt(store, key)) return std::to_string(*i);
    const std::string none = "\x01";
    if (std::string s = store.getString(key, none); s != none) return s;
    const float f1 = store.getFloat(key, -1.0f), f2 = store.getFloat(key, 1.0f);
    if (f1 == f2) {
        std::ostringstream os;
        os << f1;
        return os.str();
    }
    return "?";
}

std::string shown(const std::string& text) {
    constexpr std::size_t kShown = 40;
    // Shortens the log line alone: a text of 100 characters shows its first 40 and then "... (100
    // characters)", while damaged() keeps the full text.
    return text.size() > kShown ? text.substr(0, kShown) + "... (" + std::to_string(text.size()) + " characters)" : text;
}

void keepAside(SettingsStore& store, std::string_view key, const std::string& text) {
    store.setString(std::string(key) + ".damaged", text);
}

void damaged(SettingsStore& store, std::string_view key, std::string_view why, std::string_view instead) {
    const std::string text = rawText(store, key);
    furrow::log::error("farm save: ", key, " = '", shown(text), "' ", why, "; ", instead, " (the value is kept as ", key,
                       ".damaged)");
    keepAside(store, key, text);
}

}  // namespace

std::string tilesText(const std::vector<bool>& worked) {
    std::string s(worked.size(), '0');
    for (std::size_t i = 0; i < worked.size(); ++i)
        if (worked[i]) s[i] = '1';
    return s;
}

std::optional<FieldState> loadField(SettingsStore& store, int n, int tileCount, std::string_view fieldName) {
    const std::string stageKey = keys::farmFieldStage(n);
    const std::string tilesKey = keys::farmFieldTiles(n);
    if (!store.hasKey(stageKey)) return std::nullopt;
    const std::string fallback = std::string(fieldName) + " starts from its first stage";
    auto stage = storedInt(store, stageKey);
    if (!stage) {
        damaged(store, stageKey, "is not a whole number", fallback);
        return std::nullopt;
    }
    if (!furrow::enumHasValue<CropStatus>(*stage)) {
        damaged(store, stageKey, "is not a crop stage (0 to 6)", fallback);
        return std::nullopt;
    }
    FieldState state;
    state.stage = static_cast<CropStatus>(*stage);
    // Every tile starts as unworked before the tile text is looked at, so each early return below
    // hands back a complete state. The max() stops a negative count from turning into a huge size.
    state.worked.assign(static_cast<std::size_t>(std::max(0, tileCount)), false);
    if (!store.hasKey(tilesKey)) return state;
    const std::string untouched = std::string(fieldName) + " keeps its stage with every tile still to work";
    const std::string none = "\x01";
    const std::string tiles = store.getString(tilesKey, none);
    if (tiles == none) {
        damaged(store, tilesKey, "is not a text of tile states", untouched);
        return state;
    }
    // The length has to match before the copy loop, which indexes worked by the position in the
    // text.
    if (static_cast<int>(tiles.size()) != tileCount) {
        damaged(store, tilesKey, "has " + std::to_string(tiles.size()) + " tile states for " + std::to_string(tileCount) + " tiles",
                untouched);
        return state;
    }
    if (tiles.find_first_not_of("01") != std::string::npos) {
        damaged(store, tilesKey, "holds other characters than 0 and 1", untouched);
        return state;
    }
    for (std::size_t i = 0; i < tiles.size(); ++i) state.worked[i] = tiles[i] == '1';
    return state;
}

void saveField(SettingsStore& store, int n, const FieldState& state) {
    store.transaction([&] {
        store.setInt(keys::farmFieldStage(n), static_cast<int>(state.stage));
        store.setString(keys::farmFieldTiles(n), tilesText(state.worked));
    });
}

void recordStage(SettingsStore& store, int n, const FieldState& state, int tank, int fuelTenths) {
    store.transaction([&] {
        // saveField() opens its own transaction inside this one, so the store has to accept nested
        // transactions.
        saveField(store, n, state);
        store.setInt(keys::FarmTank, tank);
        store.setInt(keys::FarmFuel, fuelTenths);
    });
}

int recordSale(SettingsStore& store, int units, int pricePerUnit) {
    // The product is formed in 64 bits: 100,000 units at 50,000 coins make 5,000,000,000, which is
    // paid as INT_MAX instead of wrapping round. A negative product pays 0.
    const int pay = static_cast<int>(std::clamp<long long>(static_cast<long long>(units) * pricePerUnit, 0, INT_MAX));
    const long long delivered = static_cast<long long>(store.getInt(keys::FarmDelivered)) + units;
    store.transaction([&] {
        progress::earnCoins(store, pay);
        store.setInt(keys::FarmTrolley, 0);
        store.setInt(keys::FarmDelivered, static_cast<int>(std::min<long long>(delivered, INT_MAX)));
    });
    return pay;
}

int loadAmount(SettingsStore& store, std::string_view key, int min, int max, int fallback, std::string_view what) {
    if (!store.hasKey(key)) return fallback;
    const std::string instead = std::string(what) + " starts at " + std::to_string(fallback);
    auto v = storedInt(store, key);
    if (!v) {
        damaged(store, key, "is not a whole number", instead);
        return fallback;
    }
    // Both limits belong to the range, so 0 is accepted for a minimum of 0.
    if (*v < min || *v > max) {
        damaged(store, key, "is outside " + std::to_string(min) + " to " + std::to_string(max), instead);
        return fallback;
    }
    return *v;
}

}  // namespace game::farmsave
