#include "game/ads/ShowMediumRectangle.h"

#include "game/ads/AdsManager.h"

namespace game {

void ShowMediumRectangle::onEnable() {
    if (auto* manager = AdsManager::Instance.get()) manager->ShowMediumRectangle();
}

void ShowMediumRectangle::onDisable() {
    if (auto* manager = AdsManager::Instance.get()) manager->HideMediumRectangleAd();
}

}  // namespace game

FURROW_COMPONENT(game::ShowMediumRectangle)
