/*
 * Adds the ad behaviours to the type registry in one call.
 */
#include "game/ads/RegisterTypes.h"

#include "game/ads/AdsConsentFirstController.h"
#include "game/ads/AdsManager.h"
#include "game/ads/GameId.h"
#include "game/ads/RewardedVideoManger.h"
#include "game/ads/ShowBannerAds.h"
#include "game/ads/ShowMediumRectangle.h"
#include "game/ads/Show_Kerno_InterstitialAd.h"
#include "game/ads/Show_Pexa_InterstitialAd.h"
#include "game/ads/TalloHandler.h"
#include "platform/scene/TypeRegistry.h"

namespace game::ads {

void registerTypes(furrow::TypeRegistry& types) {
    // Each listed type needs its full definition here, so a new behaviour takes both an include
    // above and a place in this list.
    types.add<AdsConsentFirstController, AdsManager, GameId, RewardedVideoManger, ShowBannerAds,
              ShowMediumRectangle, Show_Kerno_InterstitialAd, Show_Pexa_InterstitialAd, TalloHandler>();
}

}  // namespace game::ads
