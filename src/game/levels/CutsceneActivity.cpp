/*
 * Cross-fades the animator's layers into the listed states. awake, onEnable and the nameless
 * PlayAnimation share playList, while a named call touches layer 0 alone. Without an animator, all
 * of them do nothing.
 */
#include "game/levels/CutsceneActivity.h"

namespace game {

void CutsceneActivity::bind(furrow::Binder<CutsceneActivity>& b) {
    // The casts choose between the two PlayAnimation overloads, whose plain address would be
    // ambiguous.
    b.field("Animation_Name", &CutsceneActivity::Animation_Name)
     .field("anim", &CutsceneActivity::anim)
     .field("atStart", &CutsceneActivity::atStart)
     .field("atOnEnable", &CutsceneActivity::atOnEnable)
     .method("PlayAnimation", static_cast<void (CutsceneActivity::*)(std::string)>(&CutsceneActivity::PlayAnimation))
     .method("PlayAnimation", static_cast<void (CutsceneActivity::*)()>(&CutsceneActivity::PlayAnimation));
}

void CutsceneActivity::awake() {
    // Replaces any animator bound from scene data, and must precede playList, which reads it.
    anim = object().getComponent<furrow::StateAnimator>();
    if (atStart) playList();
}

void CutsceneActivity::onEnable() {
    if (atOnEnable) playList();
}

void CutsceneActivity::playList() {
    furrow::StateAnimator* a = anim.get();
    if (!a) return;
    const int layers = a->layerCount();
    // The shorter side sets the limit: 2 layers and 3 names play names 0 and 1.
    for (int i = 0; i < layers && i < static_cast<int>(Animation_Name.size()); ++i)
        a->crossFade(Animation_Name[static_cast<std::size_t>(i)], FadeLength, i);
}

void CutsceneActivity::PlayAnimation(std::string animationName) {
    furrow::StateAnimator* a = anim.get();
    if (!a) return;
    if (!animationName.empty()) {
        if (a->isInState(animationName, 0)) a->crossFade(animationName, FadeLength, 0);
        return;
    }
    // Only layer 0 is tested, yet a match restarts the list on every layer it covers.
    if (!Animation_Name.empty() && a->isInState(Animation_Name[0], 0)) playList();
}

}  // namespace game
