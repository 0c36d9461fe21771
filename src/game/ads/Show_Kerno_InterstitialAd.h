#pragma once
// Asks for a full-screen ad, video network first, every time its object is shown; not
// rate-limited. Nothing without an ad manager.
#include "platform/runtime/Engine.h"

namespace game {

class Show_Kerno_InterstitialAd : public furrow::Behaviour {
public:
    static constexpr const char* kTypeName = "Show_Kerno_InterstitialAd";
    static void bind(furrow::Binder<Show_Kerno_InterstitialAd>& b) {}

    void onEnable() override;
};

}  // namespace game
