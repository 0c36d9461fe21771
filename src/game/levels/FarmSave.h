#pragma once
// The open farm's saved state in the settings store: each field's stage and which of
// its tiles are worked in that stage, the fuel in the tank, the grain in the
// harvesters and in the trolley. Keys are in SettingsKeys.h (farm.*).
//
// Reading trusts nothing on disk: a value of the wrong type, a stage outside the crop
// stages, a tile string of the wrong length or with other characters than 0 and 1, or
// an amount outside its range is an error line naming the key, the value and what the
// farm does instead. The damaged value is copied to "<key>.damaged" before anything
// overwrites the key, so it is never lost silently.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/farming/CropStatus.h"

namespace furrow {
class SettingsStore;
}

namespace game::farmsave {

struct FieldState {
    CropStatus stage = CropStatus::Cultivated;
    std::vector<bool> worked;   // one per tile, in the field's child order
};

// Field n (1-based) with tileCount tiles. Empty when nothing usable is saved: the field
// keeps its scene stage. A damaged stage drops the tiles too (they belong to it); a
// damaged tile string keeps the stage with every tile untouched.
std::optional<FieldState> loadField(furrow::SettingsStore& store, int n, int tileCount, std::string_view fieldName);

// Stage and tiles of field n, in one transaction.
void saveField(furrow::SettingsStore& store, int n, const FieldState& state);

// A field's new stage, with the harvesters' grain and the fuel (tenths of a litre), in
// one transaction: a stage once changed is never lost apart from what it yielded.
void recordStage(furrow::SettingsStore& store, int n, const FieldState& state, int tank, int fuelTenths);

// units of grain sold at pricePerUnit: the coins (earned as the story earns them), the
// trolley emptied and the units delivered added up, in one transaction. Returns the
// coins paid (saturating at the int range).
int recordSale(furrow::SettingsStore& store, int units, int pricePerUnit);

// An int key that must lie in [min, max]; absent: fallback without a word; damaged:
// an error line, the value kept aside, fallback.
int loadAmount(furrow::SettingsStore& store, std::string_view key, int min, int max, int fallback, std::string_view what);

std::string tilesText(const std::vector<bool>& worked);

}  // namespace game::farmsave
