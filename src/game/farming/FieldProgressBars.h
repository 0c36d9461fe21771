#pragma once
// The field progress bars that a working machine shows belong to the objective
// scripts, which build on farming. Each script class hands in a lookup of its
// running instance's bar; an unset lookup, or one that yields null, shows nothing.
namespace furrow::ui {
class Slider;
}

namespace game {

struct FieldProgressBars {
    using Lookup = furrow::ui::Slider* (*)();
    static inline Lookup wheatHarvest = nullptr;   // the tutorial's bar
    static inline Lookup cornHarvest = nullptr;    // the corn harvest script's bar
    static inline Lookup fieldWork = nullptr;      // the field levels' script's bar
};

}  // namespace game
