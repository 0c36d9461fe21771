#pragma once
// Shows the ad manager's medium rectangle while its object is shown, hides it when the
// object is hidden. Nothing without an ad manager.
#include "platform/runtime/Engine.h"

namespace game {

class ShowMediumRectangle : public furrow::Behaviour {
public:
    static constexpr const char* kTypeName = "ShowMediumRectangle";
    static void bind(furrow::Binder<ShowMediumRectangle>& b) {}

    void onEnable() override;
    void onDisable() override;
};

}  // namespace game
