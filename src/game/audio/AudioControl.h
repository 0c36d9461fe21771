#pragma once
// The game's side of the mix, once per engine: applies the player's volume keys
// (music, effects, mute) every frame, so a change counts from the next frame; hears
// the world from the camera that fills the screen; and carries a scene's music across
// a load: the next scene's manager takes it over when it plays the same track (the
// menus share one), otherwise it fades out under the new one instead of stopping dead.
#include <memory>
#include <vector>

#include "platform/audio/AudioSystem.h"
#include "platform/render/Camera.h"
#include "platform/runtime/Engine.h"

namespace game {

class AudioControl final : public furrow::EngineSystem {
public:
    // The running engine's instance, made on first use.
    static AudioControl& get();

    // Seconds a scene's music takes to fade out after the scene is left.
    static constexpr float kMusicFadeOut = 1.2f;

    int order() const override { return 90; }  // before the audio system mixes
    void lateUpdate(furrow::Engine& engine) override;
    void sceneUnloading(furrow::Engine& engine) override;
    void sceneLoaded(furrow::Engine&) override { listener_ = nullptr; }

    // Reads the keys and sets the mixer now (also done every frame).
    void applySettings();
    // The camera heard from; null when the scene has none.
    furrow::Camera* listener();
    // The music still sounding from the scene left, when it plays `clip`; the caller
    // owns the voice from then on. Invalid otherwise.
    furrow::VoiceHandle takeMusic(const std::shared_ptr<furrow::AudioClip>& clip);

private:
    furrow::Ref<furrow::Camera> listener_;
    struct Carried {
        std::shared_ptr<furrow::AudioClip> clip;
        furrow::VoiceHandle voice;
    };
    std::vector<Carried> carried_;
};

}  // namespace game
