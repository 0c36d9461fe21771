#include "game/ads/Show_Kerno_InterstitialAd.h"

#include "game/ads/AdsManager.h"

namespace game {

void Show_Kerno_InterstitialAd::onEnable() {
    if (auto* manager = AdsManager::Instance.get()) manager->ShowInterstitialKernoAds();
}

}  // namespace game

FURROW_COMPONENT(game::Show_Kerno_InterstitialAd)
