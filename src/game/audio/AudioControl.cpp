/*
 * Carries music between scenes through carried_. sceneUnloading takes the voices off the music
 * emitters, takeMusic hands one to a new scene's manager during its start, and the next lateUpdate
 * fades out and forgets the rest. The same lateUpdate refreshes volumes and listener pose.
 */
#include "game/audio/AudioControl.h"

#include <algorithm>

#include "game/core/SettingsKeys.h"
#include "platform/store/SettingsStore.h"

namespace game {

AudioControl& AudioControl::get() { return furrow::engine().ensureSystem<AudioControl>(); }

void AudioControl::applySettings() {
    auto& settings = furrow::engine().settings();
    auto level = [&](const char* key, int fallback) {
        // Stored values outside 0 to 100 are clamped: 40 gives 0.4, and 250 gives 1.0.
        return float(std::clamp(settings.getInt(key, fallback), 0, 100)) / 100.0f;
    };
    auto& mixer = furrow::AudioSystem::get().mixer();
    mixer.setBusVolume(furrow::SoundBus::Music, level(keys::AudioMusic, keys::AudioMusicDefault));
    mixer.setBusVolume(furrow::SoundBus::Effects, level(keys::AudioEffects, keys::AudioEffectsDefault));
    mixer.setMuted(settings.getInt(keys::AudioMute, 0) != 0);
}

furrow::Camera* AudioControl::listener() {
    furrow::Camera* cam = listener_.get();
    // The cached camera stays while it is active; the scene is searched only once it is gone or
    // disabled.
    if (cam && cam->isActiveAndEnabled()) return cam;
    // The view that fills the screen is the player's; a minimap or picture-in-picture
    // camera covers only part of it. Of several, the one drawn last is on top.
    cam = nullptr;
    for (furrow::Camera* c : furrow::engine().scene().findObjectsOfType<furrow::Camera>()) {
        if (!c->isActiveAndEnabled() || c->viewport.width < 0.99f || c->viewport.height < 0.99f) continue;
        if (!cam || c->depth >= cam->depth) cam = c;
    }
    listener_ = cam;
    return cam;
}

furrow::VoiceHandle AudioControl::takeMusic(const std::shared_ptr<furrow::AudioClip>& clip) {
    for (auto it = carried_.begin(); it != carried_.end(); ++it) {
        // Compares clip pointers, so only the same loaded clip matches. Erasing the entry keeps
        // lateUpdate from fading a voice that now has a new owner.
        if (it->clip != clip) continue;
        furrow::VoiceHandle v = it->voice;
        carried_.erase(it);
        return v;
    }
    return {};
}

void AudioControl::lateUpdate(furrow::Engine&) {
    applySettings();
    // Whatever the new scene's starts did not take over fades out now.
    for (const Carried& c : carried_) furrow::AudioSystem::get().mixer().fadeOut(c.voice, kMusicFadeOut);
    carried_.clear();
    if (furrow::Camera* cam = listener()) {
        const furrow::SceneObject& o = cam->object();
        furrow::AudioSystem::get().setListenerPose(o.position(), o.forward(), o.up());
    }
}

void AudioControl::sceneUnloading(furrow::Engine& engine) {
    for (furrow::SoundEmitter* e : engine.scene().findObjectsOfType<furrow::SoundEmitter>(true)) {
        if (!e->music) continue;
        // Released before the fade below, which would otherwise silence the music meant to be
        // carried over.
        furrow::VoiceHandle v = e->releaseVoice();
        e->fadeOutAndRelease(kMusicFadeOut);  // its one-shots, if any
        if (v.valid()) carried_.push_back({e->clip, v});
    }
    listener_ = nullptr;
}

}  // namespace game
