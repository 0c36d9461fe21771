#pragma once
// On a banner panel: each time the panel is shown it plays the button sound (through
// the audio manager, so only while sound is on) and, with timerDisable, hides the
// panel again timeDelay scaled seconds later. A paused game holds the timer; hiding
// the panel earlier ends it.
#include "game/audio/AudioManager.h"
#include "platform/runtime/Engine.h"

namespace game {

class ObjectiveBanner : public furrow::Behaviour {
public:
    static constexpr const char* kTypeName = "ObjectiveBanner";
    static void bind(furrow::Binder<ObjectiveBanner>& b);

    float timeDelay = 0.0f;   // seconds, scaled; 0 or less hides on the next frame
    // Cleared by the level manager before it types an objective, so that one stays up.
    bool timerDisable = true;
    furrow::Ref<AudioManager> audio;   // optional

    void onEnable() override;

private:
    furrow::Routine HideAfterDelay();
};

}  // namespace game
