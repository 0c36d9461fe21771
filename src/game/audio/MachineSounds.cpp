/*
 * Plays a machine's sounds through three audio sources: the working loop, the fuel loop and the
 * one-shots. Worked tiles stamp the game time and start or switch the working loop, and update()
 * compares that stamp with the clock to decide when the loop ends. The fuel loop instead runs to
 * an end time fixed when it is requested. The sources are created in awake(), so calls that play a
 * sound return early before then.
 */
#include "game/audio/MachineSounds.h"

#include <algorithm>

#include "game/audio/AudioControl.h"
#include "platform/log/Log.h"

namespace game {

namespace {
constexpr float kStopFadeSeconds = 0.12f;
constexpr float kStartFadeSeconds = 0.03f;  // under one frame: no click, no lag
}

void MachineSounds::bind(furrow::Binder<MachineSounds>& b) {
    b.field("plaining", &MachineSounds::plaining)
     .field("ploughing", &MachineSounds::ploughing)
     .field("seeding", &MachineSounds::seeding)
     .field("watering", &MachineSounds::watering)
     .field("spraying", &MachineSounds::spraying)
     .field("harvesting", &MachineSounds::harvesting)
     .field("tileTick", &MachineSounds::tileTick)
     .field("hitch", &MachineSounds::hitch)
     .field("drop", &MachineSounds::drop)
     .field("fuelFill", &MachineSounds::fuelFill)
     .field("trolleyLoad", &MachineSounds::trolleyLoad)
     .field("volume", &MachineSounds::volume)
     .field("holdSeconds", &MachineSounds::holdSeconds)
     .field("tilesPerTick", &MachineSounds::tilesPerTick)
     .field("minDistance", &MachineSounds::minDistance)
     .field("maxDistance", &MachineSounds::maxDistance)
     .method("StopWorking", &MachineSounds::StopWorking)
     .method("Hitched", &MachineSounds::Hitched)
     .method("Dropped", &MachineSounds::Dropped)
     .method("FuelFilling", &MachineSounds::FuelFilling)
     .method("TrolleyLoading", &MachineSounds::TrolleyLoading);
}

void MachineSounds::awake() {
    AudioControl::get();
    auto& mixer = furrow::AudioSystem::get().mixer();
    workLoop_ = std::make_unique<furrow::AudioSource>(mixer);
    fuelLoop_ = std::make_unique<furrow::AudioSource>(mixer);
    effects_ = std::make_unique<furrow::AudioSource>(mixer);
}

const std::shared_ptr<furrow::AudioClip>& MachineSounds::clipFor(Work kind) const {
    switch (kind) {
        case Work::Plaining: return plaining;
        case Work::Ploughing: return ploughing;
        case Work::Seeding: return seeding;
        case Work::Watering: return watering;
        case Work::Spraying: return spraying;
        case Work::Harvesting: return harvesting;
        default: break;
    }
    // Static because a reference is returned; it also gives Count a null clip, which TileWorked()
    // takes as no loop to start.
    static const std::shared_ptr<furrow::AudioClip> none;
    return none;
}

furrow::VoiceParams MachineSounds::params(float gain, bool loop) const {
    furrow::VoiceParams p;
    // With volume 0.7, a gain of 0.5 plays at 0.35.
    p.volume = volume * gain;
    p.loop = loop;
    p.spatialBlend = 1.0f;
    p.position = object().position();
    p.minDistance = minDistance;
    p.maxDistance = maxDistance;
    p.priority = 96;
    return p;
}

void MachineSounds::oneShot(const std::shared_ptr<furrow::AudioClip>& clip, float gain) {
    if (!clip || !effects_) return;
    effects_->setParams(params(gain, false));
    effects_->playOneShot(clip);
}

void MachineSounds::TileWorked(Work kind) {
    if (!workLoop_) return;
    // Stamped before the early returns, so further tiles of the same kind keep the running loop
    // alive.
    lastTile_ = furrow::engine().clock().time;
    // With tilesPerTick at 6, five tiles only count and the sixth ticks and resets; zero or less
    // ticks on every tile.
    if (++tilesSinceTick_ >= std::max(1, tilesPerTick)) {
        tilesSinceTick_ = 0;
        oneShot(tileTick, 0.5f);
    }
    // The isPlaying() test lets the same kind start again after its loop has ended.
    if (kind == kind_ && workLoop_->isPlaying()) return;
    const auto& clip = clipFor(kind);
    kind_ = kind;
    if (!clip) return;
    if (workLoop_->isPlaying()) workLoop_->fadeOutAndRelease(kStopFadeSeconds);
    workLoop_->setClip(clip);
    workLoop_->setParams(params(1.0f, true));
    workLoop_->play(kStartFadeSeconds);
    furrow::log::debug("machine sounds on ", object().path(), ": working loop ", clip->name, " started");
}

void MachineSounds::StopWorking() {
    if (workLoop_ && workLoop_->isPlaying()) workLoop_->fadeOutAndRelease(kStopFadeSeconds);
    kind_ = Work::Count;
    // The next run counts a full tilesPerTick before its first tick.
    tilesSinceTick_ = 0;
}

void MachineSounds::Hitched() { oneShot(hitch, 1.0f); }

void MachineSounds::Dropped() {
    StopWorking();
    oneShot(drop, 1.0f);
}

void MachineSounds::FuelFilling(float seconds) {
    if (!fuelLoop_ || !fuelFill) return;
    // A repeated call replaces the end time instead of adding to it: 3 seconds asked at 10 ends at
    // 13, but 0.5 asked at 12 moves that to 12.5.
    fuelUntil_ = furrow::engine().clock().time + std::max(0.0f, seconds);
    if (fuelLoop_->isPlaying()) return;
    fuelLoop_->setClip(fuelFill);
    fuelLoop_->setParams(params(0.8f, true));
    fuelLoop_->play(0.1f);
}

void MachineSounds::TrolleyLoading() { oneShot(trolleyLoad, 1.0f); }

void MachineSounds::onDisable() {
    // effects_ is left out, so no fade is asked of a one-shot.
    for (auto* s : {workLoop_.get(), fuelLoop_.get()})
        if (s) s->fadeOutAndRelease(kStopFadeSeconds);
    kind_ = Work::Count;
}

void MachineSounds::update() {
    const auto& clock = furrow::engine().clock();
    const glm::vec3 here = object().position();
    if (working()) {
        // Game time stands still in a pause, so the hold alone would never run out; hence the
        // timeScale test. With holdSeconds 0.4 and the last tile at 10.0, the loop plays on at
        // 10.3 and stops at 10.5.
        if (!(clock.timeScale > 0.0f) || clock.time - lastTile_ > double(holdSeconds)) StopWorking();
        else {
            // Changes the position alone, keeping the volume and loop flag set at the start.
            auto p = workLoop_->params();
            p.position = here;
            workLoop_->setParams(p);
        }
    }
    if (fuelling()) {
        if (!(clock.timeScale > 0.0f) || clock.time >= fuelUntil_) fuelLoop_->fadeOutAndRelease(0.2f);
        else {
            auto p = fuelLoop_->params();
            p.position = here;
            fuelLoop_->setParams(p);
        }
    }
}

}  // namespace game
