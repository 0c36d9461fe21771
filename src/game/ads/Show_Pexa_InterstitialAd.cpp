#include "game/ads/Show_Pexa_InterstitialAd.h"

#include "game/ads/AdsManager.h"
#include "game/core/GameState.h"

namespace game {

void Show_Pexa_InterstitialAd::bind(furrow::Binder<Show_Pexa_InterstitialAd>& b) {
    b.field("DestroyAds", &Show_Pexa_InterstitialAd::DestroyAds);
}

// Enabling requests the ad unconditionally, while only DestroyAds makes onDisable drop it. The
// manager is looked up again there, since it may have gone in the meantime.
void Show_Pexa_InterstitialAd::onEnable() {
    if (auto* manager = GameState::get().running<AdsManager>().get()) manager->ShowInterstitialAd();
}

void Show_Pexa_InterstitialAd::onDisable() {
    auto* manager = GameState::get().running<AdsManager>().get();
    if (manager && DestroyAds) manager->DestroyInterstitialAd();
}

}  // namespace game
