#include "game/ads/Show_Kerno_InterstitialAd.h"

#include "game/ads/AdsManager.h"
#include "game/core/GameState.h"

namespace game {

// Repeats the request on each enable, as no state records an earlier one.
void Show_Kerno_InterstitialAd::onEnable() {
    if (auto* manager = GameState::get().running<AdsManager>().get()) manager->ShowInterstitialKernoAds();
}

}  // namespace game
