/*
 * Joins the mixer and its output to the engine, and gives scene objects a component that plays
 * sounds. The system starts on a silent output, and openDevice() swaps in a real one later. Its
 * constructor also registers the loader through which clip fields are resolved, which is why
 * reading such a field fetches the system first. SoundEmitter keeps plain settings and copies them
 * into a lazily made AudioSource before each start and, while something plays, on every late
 * update.
 */
#include "platform/audio/AudioSystem.h"

#include <mutex>
#include <set>

#include "platform/log/Log.h"
#include "platform/scene/AssetCache.h"

namespace furrow {

// mixer_ must be constructed before output_, since a capturing output asks for its sample rate
// straight away.
AudioSystem::AudioSystem() : output_(openAudioOutput(mixer_, true)) {
    if (Engine::exists()) {
        Engine::get().assets().registerLoader<AudioClip>(
            [](const std::filesystem::path& path, std::string& error) -> std::shared_ptr<AudioClip> {
                std::string why;
                auto clip = loadClip(path, why);
                if (!clip) error = "cannot load sound '" + path.string() + "': " + why;
                // Loaded clips are shared as const, while the asset type is the plain AudioClip;
                // the cast only bridges the two, and the clip should still not be modified.
                return std::const_pointer_cast<AudioClip>(clip);
            });
    }
}

AudioSystem::~AudioSystem() = default;

// Fetching the system is enough, because its constructor registers the loader.
void ensureClipLoader() { AudioSystem::get(); }

std::shared_ptr<AudioClip> loadClipAsset(const std::string& path) {
    std::string error;
    auto clip = std::static_pointer_cast<AudioClip>(detail::loadAsset(std::type_index(typeid(AudioClip)), path, error));
    if (clip) return clip;
    // Once per path for the process: every scene that names a broken sound would
    // otherwise repeat the same line on each load.
    static std::mutex mutex;
    static std::set<std::string> warned;
    std::lock_guard lock(mutex);
    if (warned.insert(path).second)
        log::warn("audio: ", error.empty() ? "cannot load sound '" + path + "'" : error, "; that sound stays silent");
    return nullptr;
}

AudioSystem& AudioSystem::get() { return Engine::get().ensureSystem<AudioSystem>(); }

void AudioSystem::openDevice() {
    if (onDevice()) return;
    // If no device opens this is a silent output again, so output_ stays usable. Voices belong to
    // the mixer and are carried across the swap.
    output_ = openAudioOutput(mixer_, false);
}

void AudioSystem::playAtPoint(const std::shared_ptr<AudioClip>& clip, const glm::vec3& position, float volume) {
    if (!clip) return;
    mixer_.playAtPoint(clip, position, volume);
    noteStarted(*clip);
}

void AudioSystem::noteStarted(const AudioClip& clip) {
    if (clip.caption.empty()) return;
    const double now = Engine::exists() ? Engine::get().clock().unscaledTime : 0.0;
    // Makes room before adding, so the list stays within kMaxCaptions and the oldest caption goes
    // first.
    if (captions_.size() >= kMaxCaptions) captions_.erase(captions_.begin());
    captions_.push_back({clip.caption, now});
}

void AudioSystem::endFrame(Engine& engine) {
    // Real time: sound keeps its own pace through slow motion; pitch is the game's lever.
    if (output_) output_->advance(engine.clock().unscaledDeltaTime);
}

// ---- SoundEmitter ----

void SoundEmitter::bind(Binder<SoundEmitter>& b) {
    b.field("clip", &SoundEmitter::clip)
        .field("volume", &SoundEmitter::volume)
        .field("pitch", &SoundEmitter::pitch)
        .field("loop", &SoundEmitter::loop)
        .field("priority", &SoundEmitter::priority)
        .field("spatialBlend", &SoundEmitter::spatialBlend)
        .field("playOnAwake", &SoundEmitter::playOnAwake)
        .field("minDistance", &SoundEmitter::minDistance)
        .field("maxDistance", &SoundEmitter::maxDistance)
        .field("music", &SoundEmitter::music)
        .field("drive", &SoundEmitter::drive)
        .method("Play", &SoundEmitter::Play)
        .method("Stop", &SoundEmitter::Stop);
}

SoundEmitter::SoundEmitter() = default;
SoundEmitter::~SoundEmitter() = default;

// Made on first use, so an emitter that has not played anything holds no source. Stop(),
// isPlaying() and the like test source_ directly to avoid creating one just to find it idle.
AudioSource& SoundEmitter::source() {
    if (!source_) source_ = std::make_unique<AudioSource>(AudioSystem::get().mixer());
    return *source_;
}

void SoundEmitter::apply() {
    AudioSource& s = source();
    s.setClip(clip);
    VoiceParams p;
    p.volume = volume;
    p.pitch = pitch;
    p.loop = loop;
    p.priority = priority;
    p.spatialBlend = spatialBlend;
    p.position = object().position();
    p.minDistance = minDistance;
    p.maxDistance = maxDistance;
    p.bus = music ? SoundBus::Music : SoundBus::Effects;
    p.drive = drive;
    s.setParams(p);
}

void SoundEmitter::onEnable() {
    if (playOnAwake) Play();
}

void SoundEmitter::onDisable() {
    if (source_) source_->stop();
}

void SoundEmitter::lateUpdate() {
    // Lets playing sounds follow the object and any changed field. A swapped clip is only stored
    // by this; it is heard from the next Play().
    if (source_ && source_->isPlaying()) apply();
}

void SoundEmitter::Play() {
    apply();
    // With no clip the settings are still applied, but a sound already running is not stopped.
    if (!clip) return;
    source().play();
}

void SoundEmitter::playFadingIn(float seconds) {
    apply();
    if (!clip) return;
    source().play(seconds);
}

void SoundEmitter::Stop() {
    if (source_) source_->stop();
}

void SoundEmitter::fadeOutAndRelease(float seconds) {
    if (source_) source_->fadeOutAndRelease(seconds);
}

void SoundEmitter::playOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
    if (!oneShot) return;
    // Applied first so the one-shot starts at the object's current position and settings; the
    // emitter needs no clip of its own for this.
    apply();
    source().playOneShot(oneShot, volumeScale);
}

bool SoundEmitter::isPlaying() const { return source_ && source_->isPlaying(); }

}  // namespace furrow
