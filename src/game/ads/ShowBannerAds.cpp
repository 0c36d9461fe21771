/*
 * On enable, turns the configured position into a banner request: HideBanner takes the current
 * banner away, while other values go to the manager by name. The manager is looked up on each call
 * instead of being kept, so a missing one is simply skipped.
 */
#include "game/ads/ShowBannerAds.h"

#include "game/ads/AdsManager.h"
#include "game/core/GameState.h"

namespace game {

void ShowBannerAds::bind(furrow::Binder<ShowBannerAds>& b) {
    b.field("_BannerPosition", &ShowBannerAds::_BannerPosition).field("DestroyAds", &ShowBannerAds::DestroyAds);
}

const char* ShowBannerAds::nameOf(BannerPosition position) {
    for (const auto& [name, value] : furrow::EnumNames<BannerPosition>::values())
        if (value == static_cast<int>(position)) return name.c_str();
    return "";
}

void ShowBannerAds::onEnable() {
    auto* manager = GameState::get().running<AdsManager>().get();
    if (!manager) return;
    if (_BannerPosition == BannerPosition::HideBanner) manager->HideBannerAd();
    else manager->ShowBanner(nameOf(_BannerPosition));
}

void ShowBannerAds::onDisable() {
    auto* manager = GameState::get().running<AdsManager>().get();
    if (manager && DestroyAds) manager->HideBannerAd();
}

}  // namespace game
