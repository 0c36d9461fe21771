#pragma once
// One watch-a-video marker per level index: every frame only the marker of the first
// locked level (index "unlockedlevel") is shown, and its button is kept from being
// pressed. No code calls the three operations.
#include <vector>

#include "platform/runtime/Engine.h"
#include "platform/ui/Button.h"

namespace game {

class RewardedVideoManger : public furrow::Behaviour {
public:
    static constexpr const char* kTypeName = "RewardedVideoManger";
    static void bind(furrow::Binder<RewardedVideoManger>& b);

    std::vector<furrow::Ref<furrow::SceneObject>> RewardedVideoObjects;
    // The shown marker's button, found every frame.
    furrow::Ref<furrow::ui::Button> rewardedVideo;

    void update() override;

    bool IsVideoLoaded();
    void ShowRewardedVideo();
    // One more level unlocked.
    void CompleteReward();
};

}  // namespace game
