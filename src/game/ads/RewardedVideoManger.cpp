/*
 * Offers a rewarded video on the marker of the current level and unlocks one more level when it is
 * watched to the end. update turns markers on and off from the stored UnlockedLevels count and the
 * video's readiness. A press goes through ShowRewardedVideo, whose outcome is posted to the main
 * thread and handled by videoEnded, which pays the reward and asks for the next video. showing_
 * spans that whole path, so only one video runs at a time.
 */
#include "game/ads/RewardedVideoManger.h"

#include <climits>

#include "game/ads/AdServices.h"
#include "game/ads/AdsManager.h"
#include "game/core/GameState.h"
#include "game/core/SettingsKeys.h"
#include "platform/net/Reachability.h"
#include "platform/log/Log.h"
#include "platform/store/SettingsStore.h"

namespace game {
namespace {

// Markers exist for the levels before the last one.
constexpr int kLastMarkerLevel = 28;

// The ad manager when it can serve ads; null otherwise.
AdsManager* servingManager() {
    // Looked up on each call because the manager may start after this behaviour or be absent.
    AdsManager* m = GameState::get().running<AdsManager>().get();
    return m && m->isInitialized && furrow::reachability().isReachable() ? m : nullptr;
}

}  // namespace

void RewardedVideoManger::bind(furrow::Binder<RewardedVideoManger>& b) {
    b.field("RewardedVideoObjects", &RewardedVideoManger::RewardedVideoObjects)
     .field("rewardedVideo", &RewardedVideoManger::rewardedVideo)
     .method("IsVideoLoaded", &RewardedVideoManger::IsVideoLoaded)
     .method("ShowRewardedVideo", &RewardedVideoManger::ShowRewardedVideo)
     .method("CompleteReward", &RewardedVideoManger::CompleteReward);
}

void RewardedVideoManger::start() { requestVideo(); }

void RewardedVideoManger::requestVideo() {
    AdsManager* m = servingManager();
    if (!m) return;
    auto& video = adServices().videoNetwork();
    if (!video.isReady(m->placementIdRewarded)) video.load(m->placementIdRewarded);
}

void RewardedVideoManger::update() {
    const int index = furrow::engine().settings().getInt(UI_HandlerKeys::UnlockedLevels, 0);
    const int count = static_cast<int>(RewardedVideoObjects.size());
    // A marker that could not play a video would promise what it cannot keep.
    const bool playable = IsVideoLoaded();
    // With a count of 5 and a video ready, only marker 5 is active; without one, all are off.
    for (int i = 0; i < count; ++i)
        if (auto* marker = RewardedVideoObjects[i].get()) marker->setActive(i == index && playable);
    // Guards the array access below: with 10 markers, an index of 10 stops here and rewardedVideo
    // keeps its last value.
    if (index < 0 || index > kLastMarkerLevel || index >= count) return;
    auto* marker = RewardedVideoObjects[index].get();
    auto* button = marker ? marker->getComponent<furrow::ui::Button>() : nullptr;
    rewardedVideo = button;
    if (button) button->interactable = playable;
}

bool RewardedVideoManger::IsVideoLoaded() {
    AdsManager* m = servingManager();
    // False while a video is showing, which hides the marker and stops a second press from
    // starting another.
    return m && !showing_ && adServices().videoNetwork().isReady(m->placementIdRewarded);
}

void RewardedVideoManger::ShowRewardedVideo() {
    furrow::log::debug("Reward ad");
    if (!IsVideoLoaded()) {
        requestVideo();
        return;
    }
    // Set before show, so the reset in videoEnded cannot come first.
    showing_ = true;
    // The level the marker stood on: the reward unlocks that one, once.
    const int level = furrow::engine().settings().getInt(UI_HandlerKeys::UnlockedLevels, 0);
    auto* executor = &adServices().executor();
    furrow::Ref<RewardedVideoManger> self(this);
    // The manager is not tested again: IsVideoLoaded has just returned true, which requires a
    // running one.
    adServices().videoNetwork().show(GameState::get().running<AdsManager>()->placementIdRewarded,
                                     [executor, self, level](furrow::VideoOutcome outcome) {
                                         executor->post([self, level, outcome] {
                                             if (auto* me = self.get()) me->videoEnded(outcome, level);
                                         });
                                     });
}

void RewardedVideoManger::videoEnded(furrow::VideoOutcome outcome, int level) {
    showing_ = false;
    const int unlocked = furrow::engine().settings().getInt(UI_HandlerKeys::UnlockedLevels, 0);
    // If the count was 4 at the press and something else raised it to 5 meanwhile, the levels
    // differ and no second unlock is given.
    if (outcome == furrow::VideoOutcome::Finished && unlocked == level) CompleteReward();
    else furrow::log::debug("Reward ad ended without a reward: ", furrow::videoOutcomeName(outcome));
    requestVideo();
}

void RewardedVideoManger::CompleteReward() {
    furrow::log::debug("Complete Reward Complete");
    auto& store = furrow::engine().settings();
    const int unlocked = store.getInt(UI_HandlerKeys::UnlockedLevels, 0);
    // Saturates: a wrapped count would lock every level.
    store.setInt(UI_HandlerKeys::UnlockedLevels, unlocked == INT_MAX ? unlocked : unlocked + 1);
}

}  // namespace game
