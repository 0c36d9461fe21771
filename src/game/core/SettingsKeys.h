#pragma once
// Every key the game keeps in the settings store, each literal written once.
//
// Level_Manager and UI_Handler publish some of these as their own statics (they
// inherit the holders below); everything else reads the constants in game::keys.
// Ownership and unlock flags are int keys holding 1; absent or 0 means locked.
#include <array>
#include <string>

#include "platform/runtime/Screen.h"
#include "platform/window/GraphicsPreset.h"

namespace game {

struct Level_ManagerKeys {
    static constexpr const char* money = "money";                 // int, the player's coins
    static constexpr const char* isSound_Disable = "soundStatus"; // int, 0 sound on, 1 off
    static constexpr const char* rateus = "rateus";               // int, only ever created as 0
    static constexpr const char* isRated = "israted";             // string, "yes" or "no"
};

struct UI_HandlerKeys {
    // int: level index i may be started when i < value.
    static constexpr const char* UnlockedLevels = "unlockedlevel";
    // int flags: item k-1 of the ship/character list, of the weapon list.
    static constexpr std::array<const char*, 4> UnlockedCharacters = {"c1", "c2", "c3", "c4"};
    static constexpr std::array<const char*, 4> UnlockedWeapons = {"w1", "w2", "w3", "w4"};
    // int steering mode: 0 drag, 1 tilt.
    static constexpr const char* controlUsed = "controlUsed";
};

namespace keys {
inline constexpr const char* CurrentLevel = "CurrentLevel";   // int, 0-based level being played
inline constexpr const char* Gun = "Gun";                     // int, chosen vehicle slot + 2
inline constexpr const char* Bike = "Bike";                   // int, browsed vehicle slot
inline constexpr const char* Sound = "Sound";                 // float listener volume, read only when present
inline constexpr const char* IconNum = "IconNum";             // int, cross-promotion icon shown
inline constexpr const char* ConsentAd = "ConsentAd";         // int, 1 once advertising consent is given
inline constexpr const char* GameId = "GameId";               // string, prefix of the splash image names
inline constexpr const char* CameraMode = "camera.mode";      // int, the gameplay camera's mode (0 fixed, 1 chase, 2 orbit)
// The campaign-complete panel's figures, kept across runs.
inline constexpr const char* CoinsEarned = "stats.coinsEarned";  // int, every coin a level ever paid
inline constexpr const char* PlaySeconds = "stats.playSeconds";  // float, scaled seconds spent in levels
// string low|medium|high; read by the window every frame (absent: chosen from the renderer).
inline constexpr const char* GraphicsPreset = furrow::window::kGraphicsPresetKey;
// Volumes the player sets, applied from the next frame on: ints 0-100 (out-of-range
// values are clamped), and a master mute (non-zero silences everything).
inline constexpr const char* AudioMusic = "audio.music";
inline constexpr const char* AudioEffects = "audio.effects";
inline constexpr const char* AudioMute = "audio.mute";
inline constexpr int AudioMusicDefault = 70;
inline constexpr int AudioEffectsDefault = 100;

// The open farm (FarmSave.h): the state of field n (1-based) and what is on the farm.
inline std::string farmFieldStage(int n) { return "farm.field" + std::to_string(n) + ".stage"; }  // int CropStatus
inline std::string farmFieldTiles(int n) { return "farm.field" + std::to_string(n) + ".tiles"; }  // string of 0/1, one per tile
inline constexpr const char* FarmFuel = "farm.fuel";            // int, tenths of a litre in the tank
inline constexpr const char* FarmTank = "farm.tank";            // int, grain units in the harvesters
inline constexpr const char* FarmTrolley = "farm.trolley";      // int, grain units in the trolley
inline constexpr const char* FarmDelivered = "farm.delivered";  // int, grain units ever sold
inline constexpr const char* FarmFuelBought = "farm.fuelBought";  // int, tenths of a litre ever bought

// The settings screen's interface choices: int percent 75-200 (default 100), and the
// palette "default" or "colourblind"; both read every frame.
inline constexpr const char* UiScale = furrow::screen::kInterfaceScaleKey;
inline constexpr const char* UiPalette = furrow::screen::kPaletteKey;
// int 0/1: captions of the sounds that tell something (Captions), default off.
inline constexpr const char* Subtitles = "ui.subtitles";

// Values of Level_ManagerKeys::isRated; anything but exactly Rated counts as not rated.
inline constexpr const char* Rated = "yes";
inline constexpr const char* NotRated = "no";

// Ownership flag of vehicle selection slot n-1: "Gun1" for n = 1 up to "Gun9".
inline std::string vehicleOwned(int n) { return std::string(Gun) + std::to_string(n); }
}  // namespace keys

}  // namespace game
