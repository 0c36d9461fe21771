#include "game/ads/RewardedVideoManger.h"

#include <climits>

#include "game/core/SettingsKeys.h"
#include "platform/log/Log.h"
#include "platform/store/SettingsStore.h"

namespace game {
namespace {

// Markers exist for the levels before the last one.
constexpr int kLastMarkerLevel = 28;

}  // namespace

void RewardedVideoManger::bind(furrow::Binder<RewardedVideoManger>& b) {
    b.field("RewardedVideoObjects", &RewardedVideoManger::RewardedVideoObjects)
     .field("rewardedVideo", &RewardedVideoManger::rewardedVideo)
     .method("IsVideoLoaded", &RewardedVideoManger::IsVideoLoaded)
     .method("ShowRewardedVideo", &RewardedVideoManger::ShowRewardedVideo)
     .method("CompleteReward", &RewardedVideoManger::CompleteReward);
}

void RewardedVideoManger::update() {
    const int index = furrow::engine().settings().getInt(UI_HandlerKeys::UnlockedLevels, 0);
    const int count = static_cast<int>(RewardedVideoObjects.size());
    for (int i = 0; i < count; ++i)
        if (auto* marker = RewardedVideoObjects[i].get()) marker->setActive(i == index);
    if (index < 0 || index > kLastMarkerLevel || index >= count) return;
    auto* marker = RewardedVideoObjects[index].get();
    auto* button = marker ? marker->getComponent<furrow::ui::Button>() : nullptr;
    rewardedVideo = button;
    if (button) button->interactable = false;
}

bool RewardedVideoManger::IsVideoLoaded() { return false; }

void RewardedVideoManger::ShowRewardedVideo() { furrow::log::debug("Reward ad"); }

void RewardedVideoManger::CompleteReward() {
    furrow::log::debug("Complete Reward Complete");
    auto& store = furrow::engine().settings();
    const int unlocked = store.getInt(UI_HandlerKeys::UnlockedLevels, 0);
    // Saturates: a wrapped count would lock every level.
    store.setInt(UI_HandlerKeys::UnlockedLevels, unlocked == INT_MAX ? unlocked : unlocked + 1);
}

}  // namespace game

FURROW_COMPONENT(game::RewardedVideoManger)
