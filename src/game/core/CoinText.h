#pragma once
// The one way a coin figure reads on screen, so the HUD, the outcome panels, the main
// menu and the showroom never disagree about the same number.
#include <string>

#include "platform/ui/NumberFormat.h"

namespace game {

// "$ 0400"; at least four digits, more when needed ("$ 63400").
inline std::string coinText(long long coins) { return "$ " + furrow::ui::formatNumber(coins, "0000"); }

}  // namespace game
