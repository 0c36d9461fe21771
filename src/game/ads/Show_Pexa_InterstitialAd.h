#pragma once
// Asks for a full-screen ad, main network first, every time its object is shown; not
// rate-limited. Nothing without an ad manager.
#include "platform/runtime/Engine.h"

namespace game {

class Show_Pexa_InterstitialAd : public furrow::Behaviour {
public:
    static constexpr const char* kTypeName = "Show_Pexa_InterstitialAd";
    static void bind(furrow::Binder<Show_Pexa_InterstitialAd>& b);

    // Destroys the manager's interstitial when the object is hidden; none is requested
    // in its place until the next show attempt reloads it.
    bool DestroyAds = false;

    void onEnable() override;
    void onDisable() override;
};

}  // namespace game
