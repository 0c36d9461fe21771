#pragma once
// One watch-a-video marker per level index: every frame only the marker of the first
// locked level (index "unlockedlevel") is shown, and only while the video network holds
// a rewarded video (the ad manager is up and online) and none is showing. Pressing it
// plays the video, and a video watched to the end unlocks that level (CompleteReward).
// A skipped or failed video unlocks nothing; the next one is requested either way.
#include <vector>

#include "platform/runtime/Engine.h"
#include "platform/sdk/VideoAdNetwork.h"
#include "platform/ui/Button.h"

namespace game {

class RewardedVideoManger : public furrow::Behaviour {
public:
    static constexpr const char* kTypeName = "RewardedVideoManger";
    static void bind(furrow::Binder<RewardedVideoManger>& b);

    std::vector<furrow::Ref<furrow::SceneObject>> RewardedVideoObjects;
    // The shown marker's button, found every frame.
    furrow::Ref<furrow::ui::Button> rewardedVideo;

    void start() override;
    void update() override;

    // A rewarded video is ready to be shown, and none is showing.
    bool IsVideoLoaded();
    void ShowRewardedVideo();
    // One more level unlocked.
    void CompleteReward();

private:
    void requestVideo();
    void videoEnded(furrow::VideoOutcome outcome, int level);

    bool showing_ = false;
};

}  // namespace game
