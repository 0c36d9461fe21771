#pragma once
// Asks the ad manager for a banner whenever its object is shown; optionally hides the
// banner when the object is hidden. Nothing without an ad manager.
#include <cstdint>

#include "platform/runtime/Engine.h"

namespace game {

class ShowBannerAds : public furrow::Behaviour {
public:
    static constexpr const char* kTypeName = "ShowBannerAds";
    static void bind(furrow::Binder<ShowBannerAds>& b);

    // The value's name is the banner name passed on; the three ...Large names are not
    // among those the manager accepts, so they request nothing.
#define GAME_BANNER_POSITIONS(X)                                                                           \
    X(Default, 0) X(TopLeft, 1) X(TopCenter, 2) X(TopRight, 3) X(BottomCenter, 4) X(BottomLeft, 5) X(BottomRight, 6) \
    X(TopCenterLarge, 7) X(TopRightLarge, 8) X(TopLeftLarge, 9) X(BottomSmartBanner, 10) X(HideBanner, 11)
    enum class BannerPosition : std::int32_t { GAME_BANNER_POSITIONS(FURROW_ENUMERATOR) };

    BannerPosition _BannerPosition = BannerPosition::Default;
    // Hides (does not destroy) the banner when the object is hidden.
    bool DestroyAds = false;

    void onEnable() override;
    void onDisable() override;

    // "" for a value outside the enumeration.
    static const char* nameOf(BannerPosition position);
};

}  // namespace game

FURROW_ENUM(game::ShowBannerAds::BannerPosition, "BannerPosition", GAME_BANNER_POSITIONS)
