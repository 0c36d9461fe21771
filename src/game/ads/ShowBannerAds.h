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
    enum class BannerPosition : std::int32_t {
        Default = 0,
        TopLeft = 1,
        TopCenter = 2,
        TopRight = 3,
        BottomCenter = 4,
        BottomLeft = 5,
        BottomRight = 6,
        TopCenterLarge = 7,
        TopRightLarge = 8,
        TopLeftLarge = 9,
        BottomSmartBanner = 10,
        HideBanner = 11,
    };

    BannerPosition _BannerPosition = BannerPosition::Default;
    // Hides (does not destroy) the banner when the object is hidden.
    bool DestroyAds = false;

    void onEnable() override;
    void onDisable() override;

    // "" for a value outside the enumeration.
    static const char* nameOf(BannerPosition position);
};

}  // namespace game

FURROW_ENUM(game::ShowBannerAds::BannerPosition, "BannerPosition",
            {{"Default", 0}, {"TopLeft", 1}, {"TopCenter", 2}, {"TopRight", 3}, {"BottomCenter", 4},
             {"BottomLeft", 5}, {"BottomRight", 6}, {"TopCenterLarge", 7}, {"TopRightLarge", 8},
             {"TopLeftLarge", 9}, {"BottomSmartBanner", 10}, {"HideBanner", 11}})
