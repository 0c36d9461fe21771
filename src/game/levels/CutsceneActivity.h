#pragma once
// CutsceneActivity: starts one named state per layer of the object's animator
// (Animation_Name[i] on layer i, as far as both reach) with a short cross-fade, when
// the object is created (atStart) and whenever it is enabled (atOnEnable).
#include <string>
#include <vector>

#include "platform/anim/StateAnimator.h"
#include "platform/runtime/Engine.h"

namespace game {

class CutsceneActivity : public furrow::Behaviour {
public:
    static constexpr const char* kTypeName = "CutsceneActivity";
    static void bind(furrow::Binder<CutsceneActivity>& b);

    // Normalised to the length of the state being left.
    static constexpr float FadeLength = 0.1f;

    std::vector<std::string> Animation_Name;
    furrow::Ref<furrow::StateAnimator> anim;   // looked up when the object is created
    bool atStart = true;
    bool atOnEnable = false;

    void awake() override;
    void onEnable() override;

    // With a name: re-enters that state on layer 0 if layer 0 is in it. Empty: plays
    // the list if layer 0 is in Animation_Name[0]. Otherwise nothing.
    void PlayAnimation(std::string animationName);
    void PlayAnimation() { PlayAnimation(std::string()); }

private:
    void playList();
};

}  // namespace game
