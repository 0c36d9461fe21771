#pragma once
// One per scene that has music or interface sounds: the background music on a looping
// object of its own, named effects on the manager's own SoundEmitter, free-standing
// one-shots, and the press handlers of the sound buttons.
//
// The sound switch is the int settings key "soundStatus" (0 on, anything else off),
// read afresh every time it matters, so a write made elsewhere counts from the next
// frame. It mutes the music every frame and the button sounds on each request; plain
// PlaySound ignores it. The float key "Sound", when present, only sets the listener
// volume once, at creation.
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/audio/AudioSystem.h"
#include "platform/runtime/Engine.h"
#include "platform/scene/AssetCache.h"
#include "platform/ui/Text.h"

namespace game {

class AudioManager : public furrow::Behaviour {
public:
    static constexpr const char* kTypeName = "AudioManager";
    static void bind(furrow::Binder<AudioManager>& b);

    // One named effect. Names compare exactly; several entries may share a name and
    // then all of them play.
    struct GameSounds {
        static constexpr const char* kTypeName = "GameSounds";
        static void bind(furrow::Binder<GameSounds>& b);

        std::string soundName;
        std::shared_ptr<furrow::AudioClip> sound;
    };

    bool flag = true;
    // Objects carrying an Image; it shows soundOn or soundOff (sprite asset paths).
    furrow::Ref<furrow::SceneObject> soundButton;
    furrow::Ref<furrow::SceneObject> soundButton1;
    std::string soundOn;
    std::string soundOff;
    furrow::Ref<furrow::ui::Text> soundText;
    std::vector<GameSounds> gameSounds;
    // Unset: no music object is made and the per-frame music rule is skipped.
    std::shared_ptr<furrow::AudioClip> backgroundMusic;
    std::shared_ptr<furrow::AudioClip> LCMusic;
    std::shared_ptr<furrow::AudioClip> LFMusic;
    // Made at start. The outcome and pause panels stop and restart BGsource.
    furrow::Ref<furrow::SceneObject> BGMusic;
    furrow::Ref<furrow::SoundEmitter> BGsource;
    // The SoundEmitter on the manager's own object, if it has one.
    furrow::Ref<furrow::SoundEmitter> AttachedSource;
    // 0..1, while sound is on. The music plays on the music volume, fading in at start
    // and out across the next scene load.
    float musicVolume = 1.0f;
    // Every button of the scene plays "Button" when clicked (at start).
    bool clickButtons = true;

    void awake() override;
    void start() override;
    void update() override;

    // Overlapping one-shots on the own source, 2D or fully 3D; every matching entry.
    void PlaySound(std::string name, bool sound2D);
    // As PlaySound, but an entry plays only while the own source is silent, so calling
    // it every frame restarts the effect once it has ended.
    void PlaySoundLoop(std::string name, bool sound2D);
    // Each matching entry on a temporary 3D voice at location; the own source plays
    // nothing but is switched to 3D.
    void PlaySoundAtLocation(std::string name, glm::vec3 location);
    // A new "One shot audio" object at position, removed after the clip's length
    // (scaled seconds).
    void PlayClip(std::shared_ptr<furrow::AudioClip> clip, glm::vec3 position, float volume);
    // 2D, and only while the sound switch is on.
    void PlayButtonSound();
    void PlayButtonSound(std::string name);
    void SetVolume();
    // Flip the switch and the listener volume; each refreshes its own button's icon.
    void ToggleSound();
    void ToggleMusic1();

private:
    static bool soundIsOff();
    // The own source; looked up on demand for callers that run before start.
    furrow::SoundEmitter* ownSource();
    void playMatching(const std::string& name, bool sound2D, bool onlyWhenSilent);
    void toggle(const furrow::Ref<furrow::SceneObject>& button, const char* buttonField);
    void hookButtons();

    bool warnedNoSource_ = false;
};

}  // namespace game
