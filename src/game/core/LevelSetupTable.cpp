/*
 * Holds the fixed setup of each level and hands out rows by 0-based level number. A row's place in
 * the array is its level, and the numbers in the margin are only comments, so inserting a row
 * shifts every level after it. The table is constant and static, so returned pointers and spans
 * stay valid for the whole run.
 */
#include "game/core/LevelSetupTable.h"

namespace game {
namespace {

using C = CameraStep;
using X = ExtraStep;
// Flags for the table's controls and far camera columns: row 9 has both on, row 4 only the
// controls. The environment number is given just for the ShowEnvironment steps, and it need not
// equal the level: row 20 names 18.
constexpr bool Y = true;
constexpr bool N = false;

// hide, player, spawn, camera, controls, far camera, tools, extra step, its environment
constexpr std::array<LevelSetupRow, kLevelSetupRows> kRows = {{
    /*  0 */ {{0}, 3, 0, C::Before, N, N, {}},
    /*  1 */ {{0}, 3, 1, C::Before, N, N, {}},
    /*  2 */ {{}, 0, 2, C::Before, N, N, {}},
    /*  3 */ {{0}, 3, 3, C::No, N, N, {0}},
    /*  4 */ {{3}, 4, 9, C::Yes, Y, N, {}},
    /*  5 */ {{4}, 3, 4, C::Yes, Y, N, {0, 1}},
    /*  6 */ {{3}, 4, 10, C::Yes, Y, N, {}},
    /*  7 */ {{3}, 0, 5, C::Yes, Y, N, {}},
    /*  8 */ {{3}, 0, 11, C::Yes, Y, N, {}},
    /*  9 */ {{3}, 0, 13, C::Yes, Y, Y, {3}},
    /* 10 */ {{3}, 0, 15, C::Yes, Y, Y, {}},
    /* 11 */ {{3}, 0, 5, C::Yes, Y, N, {}},
    /* 12 */ {{1}, 0, 21, C::Yes, Y, N, {}},
    /* 13 */ {{3}, 0, 22, C::Yes, Y, N, {}},
    /* 14 */ {{3, 0}, 1, 8, C::Yes, Y, N, {}},
    /* 15 */ {{0}, 2, 16, C::Yes, Y, N, {}},
    /* 16 */ {{4}, 3, 17, C::Yes, Y, N, {10}},
    /* 17 */ {{0}, 2, 18, C::Yes, Y, N, {}, X::HideWheatFirst},
    /* 18 */ {{0}, 0, 5, C::Yes, Y, Y, {}},
    /* 19 */ {{0}, 0, 23, C::Yes, Y, N, {}, X::HideWheatFirst},
    /* 20 */ {{0}, 0, 5, C::Yes, Y, N, {}, X::ShowEnvironmentFirst, 18},
    /* 21 */ {{0}, 0, 6, C::Yes, Y, Y, {3, 4, 5}},
    /* 22 */ {{0}, 0, 19, C::Yes, Y, Y, {3, 11, 12}, X::ShowEnvironmentAfterHide, 22},
    /* 23 */ {{0}, 0, 20, C::Yes, Y, Y, {3, 13, 14}, X::ShowEnvironmentAfterHide, 23},
    /* 24 */ {{0}, 0, 19, C::Yes, Y, Y, {3, 15, 16}, X::ShowEnvironmentAfterHide, 24},
    /* 25 */ {{0}, 0, 20, C::Yes, Y, Y, {3, 17}},
    /* 26 */ {{0}, 0, 6, C::Yes, Y, N, {}},
    /* 27 */ {{0}, 0, 19, C::Yes, Y, Y, {3, 4, 5}},
    /* 28 */ {{0}, 0, 19, C::Yes, Y, Y, {3, 15, 16}},
    /* 29 */ {{0}, 0, 20, C::Yes, Y, Y, {3, 13, 14}},
}};

}  // namespace

const LevelSetupRow* levelSetupRow(int level) {
    // Tested before the cast below, which would turn -1 into a huge index. Callers must be ready
    // for null.
    if (level < 0 || level >= kLevelSetupRows) return nullptr;
    return &kRows[static_cast<std::size_t>(level)];
}

std::span<const LevelSetupRow> levelSetupTable() { return kRows; }

}  // namespace game
