#include "game/ads/ShowMediumRectangle.h"

#include "game/ads/AdsManager.h"
#include "game/core/GameState.h"

namespace game {

// Paired with onDisable: the rectangle follows the object's enabled state, and the manager is
// looked up each time instead of being held.
void ShowMediumRectangle::onEnable() {
    if (auto* manager = GameState::get().running<AdsManager>().get()) manager->ShowMediumRectangle();
}

void ShowMediumRectangle::onDisable() {
    if (auto* manager = GameState::get().running<AdsManager>().get()) manager->HideMediumRectangleAd();
}

}  // namespace game
