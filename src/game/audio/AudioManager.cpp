/*
 * Connects scene sounds to the sound switch. awake sets volumes, start takes over or begins the
 * music and hooks the buttons, and update keeps the music's volume in line with the switch. Named
 * effects go through playMatching on the manager's own emitter, whose spatial blend and pitch they
 * share, while PlayClip and PlaySoundAtLocation play apart from it.
 */
#include "game/audio/AudioManager.h"

#include <algorithm>

#include "game/audio/AudioControl.h"
#include "game/core/SettingsKeys.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

namespace game {

namespace {

constexpr int kMusicPriority = 150;
// The music rises over this long after a scene starts, while the last one fades out.
constexpr float kMusicFadeIn = 1.5f;

// True when the button already plays the click sound through its scene bindings.
bool clicksItself(const furrow::ui::Button& button) {
    // Compares with the name given in bind; if the two differed, such buttons would also be hooked
    // and click twice.
    return std::any_of(button.onClick.begin(), button.onClick.end(),
                       [](const furrow::ui::WidgetEvent& e) { return e.method == "PlayButtonSound"; });
}

void showIcon(const furrow::Ref<furrow::SceneObject>& button, const std::string& sprite) {
    if (auto* o = button.get())
        if (auto* image = o->getComponent<furrow::ui::Image>()) image->sprite = sprite;
}

}  // namespace

void AudioManager::GameSounds::bind(furrow::Binder<GameSounds>& b) {
    b.field("soundName", &GameSounds::soundName).field("sound", &GameSounds::sound);
}

// PlayButtonSound is overloaded, so the casts pick which version each binding refers to; both
// share one bound name.
void AudioManager::bind(furrow::Binder<AudioManager>& b) {
    b.field("flag", &AudioManager::flag)
     .field("soundButton", &AudioManager::soundButton)
     .field("soundButton1", &AudioManager::soundButton1)
     .field("soundOn", &AudioManager::soundOn)
     .field("soundOff", &AudioManager::soundOff)
     .field("soundText", &AudioManager::soundText)
     .field("gameSounds", &AudioManager::gameSounds)
     .field("backgroundMusic", &AudioManager::backgroundMusic)
     .field("LCMusic", &AudioManager::LCMusic)
     .field("LFMusic", &AudioManager::LFMusic)
     .field("BGMusic", &AudioManager::BGMusic)
     .field("BGsource", &AudioManager::BGsource)
     .field("AttachedSource", &AudioManager::AttachedSource)
     .field("musicVolume", &AudioManager::musicVolume)
     .field("clickButtons", &AudioManager::clickButtons)
     .method("PlayButtonSound", static_cast<void (AudioManager::*)()>(&AudioManager::PlayButtonSound))
     .method("PlayButtonSound", static_cast<void (AudioManager::*)(std::string)>(&AudioManager::PlayButtonSound))
     .method("SetVolume", &AudioManager::SetVolume)
     .method("ToggleSound", &AudioManager::ToggleSound)
     .method("ToggleMusic1", &AudioManager::ToggleMusic1);
}

bool AudioManager::soundIsOff() {
    return furrow::engine().settings().getInt(Level_ManagerKeys::isSound_Disable, 0) != 0;
}

void AudioManager::awake() {
    // Also creates the AudioControl system if none exists yet, so the bus volumes are set before
    // start begins the music.
    AudioControl::get().applySettings();
    SetVolume();
}

void AudioManager::start() {
    if (backgroundMusic) {
        BGMusic = furrow::engine().scene().createObject("Background Music");
        BGsource = BGMusic->addComponent<furrow::SoundEmitter>();
        BGsource->priority = kMusicPriority;
        BGsource->clip = backgroundMusic;
        BGsource->loop = true;
        BGsource->volume = musicVolume;
        BGsource->spatialBlend = 0.0f;
        // Marks the emitter for AudioControl, which on unload carries over only the voices of
        // emitters with this flag.
        BGsource->music = true;
        // A carried voice plays on without a restart or a new fade-in. It has to be claimed here
        // in start, because AudioControl drops unclaimed voices in its next lateUpdate.
        if (furrow::VoiceHandle carried = AudioControl::get().takeMusic(backgroundMusic); carried.valid())
            BGsource->adoptVoice(carried);
        else
            BGsource->playFadingIn(kMusicFadeIn);
    }
    AttachedSource = object().getComponent<furrow::SoundEmitter>();
    if (soundButton) showIcon(soundButton, soundIsOff() ? soundOff : soundOn);
    if (clickButtons) hookButtons();
}

void AudioManager::hookButtons() {
    // Every button of the scene clicks, including those on panels not shown yet; the
    // listener holds a handle, so a click after this manager is gone plays nothing.
    furrow::Ref<AudioManager> self(this);
    // Runs once, from start, so buttons created later get no click from here.
    for (auto* button : furrow::engine().scene().findObjectsOfType<furrow::ui::Button>(true)) {
        if (clicksItself(*button)) continue;
        button->addListener([self] {
            if (AudioManager* m = self.get()) m->PlayButtonSound();
        });
    }
}

void AudioManager::update() {
    if (backgroundMusic) {
        // Muting sets the volume to 0 instead of stopping the emitter, so switching sound back on
        // needs no restart. Written every frame, it also overrides a volume set elsewhere on
        // BGsource.
        if (auto* music = BGsource.get()) music->volume = soundIsOff() ? 0.0f : musicVolume;
    }
    // Slow motion lowers the effects' pitch; a time scale of 0 holds them silent.
    if (auto* own = AttachedSource.get()) own->pitch = std::max(0.0f, furrow::engine().clock().timeScale);
}

furrow::SoundEmitter* AudioManager::ownSource() {
    // Before start has run, an empty AttachedSource may only mean that nobody has looked yet.
    // Afterwards, empty means there is no emitter, and the search is not repeated.
    if (!AttachedSource && !started()) AttachedSource = object().getComponent<furrow::SoundEmitter>();
    auto* own = AttachedSource.get();
    // Warns once per manager, since callers such as PlaySoundLoop may come here every frame.
    if (!own && !warnedNoSource_) {
        furrow::log::warn("AudioManager on ", object().path(),
                          ": no SoundEmitter on its object; its named effects play nothing");
        warnedNoSource_ = true;
    }
    return own;
}

void AudioManager::playMatching(const std::string& name, bool sound2D, bool onlyWhenSilent) {
    auto* own = ownSource();
    if (!own) return;
    // Set on the shared emitter before the names are compared, so the blend changes even when no
    // entry matches.
    own->spatialBlend = sound2D ? 0.0f : 1.0f;
    for (const auto& entry : gameSounds) {
        if (entry.soundName != name) continue;
        // Asked again for each entry, so a sound started earlier in this loop can hold back the
        // next one of the same name.
        if (onlyWhenSilent && own->isPlaying()) continue;
        own->playOneShot(entry.sound);
    }
}

void AudioManager::PlaySound(std::string name, bool sound2D) { playMatching(name, sound2D, false); }

void AudioManager::PlaySoundLoop(std::string name, bool sound2D) { playMatching(name, sound2D, true); }

void AudioManager::PlaySoundAtLocation(std::string name, glm::vec3 location) {
    // The emitter is optional here: the sounds play through the audio system, so they are heard
    // even without it.
    if (auto* own = ownSource()) own->spatialBlend = 1.0f;
    for (const auto& entry : gameSounds)
        if (entry.soundName == name) furrow::AudioSystem::get().playAtPoint(entry.sound, location);
}

void AudioManager::PlayClip(std::shared_ptr<furrow::AudioClip> clip, glm::vec3 position, float volume) {
    // Without a clip there is no length to live for; an object left behind would never go.
    if (!clip) {
        furrow::log::warn("AudioManager on ", object().path(), ": PlayClip without a clip; nothing played");
        return;
    }
    auto& scene = furrow::engine().scene();
    // The holder belongs to the scene and is not tied to the manager's object. Its emitter is
    // fully configured before Play, and its removal is scheduled at once because no reference to
    // it is kept.
    auto* holder = scene.createObject("One shot audio");
    holder->setPosition(position);
    auto* source = holder->addComponent<furrow::SoundEmitter>();
    source->spatialBlend = 1.0f;
    source->clip = clip;
    source->volume = volume;
    source->Play();
    scene.destroy(holder, static_cast<float>(clip->length()));
}

// Relies on an entry named "Button" in gameSounds; without one, a click is silent.
void AudioManager::PlayButtonSound() { PlayButtonSound("Button"); }

void AudioManager::PlayButtonSound(std::string name) {
    if (!soundIsOff()) PlaySound(std::move(name), true);
}

void AudioManager::SetVolume() {
    auto& settings = furrow::engine().settings();
    // A missing key means full volume. Only this key is read here; the on/off switch plays no
    // part.
    const float volume = settings.hasKey(keys::Sound) ? settings.getFloat(keys::Sound, 1.0f) : 1.0f;
    furrow::AudioSystem::get().setListenerVolume(volume);
}

void AudioManager::toggle(const furrow::Ref<furrow::SceneObject>& button, const char* buttonField) {
    auto& settings = furrow::engine().settings();
    // Read once before the write, because the icon and the listener volume below both depend on
    // the old state. A stored 1 becomes 0, shows soundOn and sets volume 1; a stored 0 becomes 1,
    // shows soundOff and sets volume 0.
    const bool wasOff = settings.getInt(Level_ManagerKeys::isSound_Disable, 0) != 0;
    settings.setInt(Level_ManagerKeys::isSound_Disable, wasOff ? 0 : 1);
    // The switch and the volume change even without the button, so they never disagree.
    if (button) showIcon(button, wasOff ? soundOn : soundOff);
    else furrow::log::warn("AudioManager on ", object().path(), ": ", buttonField, " is not set; no icon to refresh");
    furrow::AudioSystem::get().setListenerVolume(wasOff ? 1.0f : 0.0f);
}

void AudioManager::ToggleSound() { toggle(soundButton, "soundButton"); }

void AudioManager::ToggleMusic1() { toggle(soundButton1, "soundButton1"); }

}  // namespace game
