#pragma once
// What a vehicle's machine is doing, heard from the vehicle: a working loop per kind
// of machine while it works tiles, a soft tick every few worked tiles, hitching and
// dropping a machine, the fuel running in, and the trolley being loaded.
//
// The farming code reports each worked tile; the loop starts with the first one (in
// the same frame) and stops `holdSeconds` of game time after the last, so it ends soon
// after the machine leaves the field or runs over finished ground, at once when the
// machine is switched off, and while the game is paused.
#include <memory>

#include "platform/audio/AudioSystem.h"
#include "platform/runtime/Engine.h"

namespace game {

class MachineSounds : public furrow::Behaviour {
public:
    static constexpr const char* kTypeName = "MachineSounds";
    static void bind(furrow::Binder<MachineSounds>& b);

    // The kinds of working loop, in the order of the clip fields below.
    enum class Work { Plaining, Ploughing, Seeding, Watering, Spraying, Harvesting, Count };

    std::shared_ptr<furrow::AudioClip> plaining;
    std::shared_ptr<furrow::AudioClip> ploughing;
    std::shared_ptr<furrow::AudioClip> seeding;
    std::shared_ptr<furrow::AudioClip> watering;
    std::shared_ptr<furrow::AudioClip> spraying;
    std::shared_ptr<furrow::AudioClip> harvesting;
    std::shared_ptr<furrow::AudioClip> tileTick;
    std::shared_ptr<furrow::AudioClip> hitch;
    std::shared_ptr<furrow::AudioClip> drop;
    std::shared_ptr<furrow::AudioClip> fuelFill;     // a loop
    std::shared_ptr<furrow::AudioClip> trolleyLoad;
    float volume = 0.7f;
    float holdSeconds = 0.4f;     // game seconds the loop outlasts the last worked tile
    int tilesPerTick = 6;
    float minDistance = 6.0f;
    float maxDistance = 80.0f;

    void awake() override;
    void onDisable() override;
    void update() override;

    void TileWorked(Work kind);
    // The machine was switched off or dropped: the working loop stops now.
    void StopWorking();
    void Hitched();
    void Dropped();
    // The fuel loop for `seconds` of game time.
    void FuelFilling(float seconds);
    void TrolleyLoading();

    bool working() const { return workLoop_ && workLoop_->isPlaying(); }
    bool fuelling() const { return fuelLoop_ && fuelLoop_->isPlaying(); }
    Work workingKind() const { return kind_; }

private:
    const std::shared_ptr<furrow::AudioClip>& clipFor(Work kind) const;
    furrow::VoiceParams params(float gain, bool loop) const;
    void oneShot(const std::shared_ptr<furrow::AudioClip>& clip, float gain);

    std::unique_ptr<furrow::AudioSource> workLoop_;
    std::unique_ptr<furrow::AudioSource> fuelLoop_;
    std::unique_ptr<furrow::AudioSource> effects_;
    Work kind_ = Work::Count;
    double lastTile_ = 0.0;   // game time of the last worked tile
    double fuelUntil_ = 0.0;
    int tilesSinceTick_ = 0;
};

}  // namespace game
