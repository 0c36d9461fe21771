#include "game/ads/Show_Pexa_InterstitialAd.h"

#include "game/ads/AdsManager.h"

namespace game {

void Show_Pexa_InterstitialAd::bind(furrow::Binder<Show_Pexa_InterstitialAd>& b) {
    b.field("DestroyAds", &Show_Pexa_InterstitialAd::DestroyAds);
}

void Show_Pexa_InterstitialAd::onEnable() {
    if (auto* manager = AdsManager::Instance.get()) manager->ShowInterstitialAd();
}

void Show_Pexa_InterstitialAd::onDisable() {
    auto* manager = AdsManager::Instance.get();
    if (manager && DestroyAds) manager->DestroyInterstitialAd();
}

}  // namespace game

FURROW_COMPONENT(game::Show_Pexa_InterstitialAd)
