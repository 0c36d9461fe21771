#pragma once
// The per-level set-up that Level_Manager applies when the gameplay scene starts,
// one row per level index held in "CurrentLevel". A row is applied in this order:
// the extra step when it comes first; hide the vehicles of `hide`; the extra step
// when it comes after the hide; when the camera comes before, point the follow camera
// at the player vehicle; choose the player vehicle and move it to its spawn point
// (world position and rotation); otherwise point the camera now when it says Yes;
// with `controls` the vehicle takes player input and its body is simulated; with
// `farCamera` the follow camera moves out to the far distance and height; show the
// player; show the tools in the order given.
//
// Indices address the manager's scene-set arrays: vehicles in playerVehicles, spawn
// points in playerpos_Level, props in tools_check, environments in env_Objects. The
// minimum sizes below cover every index the table uses.
#include <array>
#include <initializer_list>
#include <span>

namespace game {

// A short ordered list of array indices.
struct IndexList {
    std::array<int, 3> items{};
    int count = 0;

    constexpr IndexList() = default;
    constexpr IndexList(std::initializer_list<int> values) {
        for (int v : values) items[count++] = v;
    }
    constexpr const int* begin() const { return items.data(); }
    constexpr const int* end() const { return items.data() + count; }
    constexpr bool empty() const { return count == 0; }
};

// When the follow camera is pointed at the player vehicle. No keeps the target that
// the vehicle cycling chose.
enum class CameraStep { Before, Yes, No };

enum class ExtraStep {
    None,
    HideWheatFirst,             // the manager's `wheat` field object, before the hide
    ShowEnvironmentFirst,       // env_Objects[extraEnvironment], before the hide
    ShowEnvironmentAfterHide,   // env_Objects[extraEnvironment], right after the hide
};

struct LevelSetupRow {
    IndexList hide;
    int player = 0;
    int spawn = 0;
    CameraStep camera = CameraStep::Yes;
    bool controls = false;
    bool farCamera = false;
    IndexList tools;
    ExtraStep extra = ExtraStep::None;
    int extraEnvironment = -1;
};

inline constexpr int kLevelSetupRows = 30;
inline constexpr float kFarCameraDistance = 14.3f;   // metres
inline constexpr float kFarCameraHeight = 8.1f;      // metres
inline constexpr int kMinPlayerVehicles = 5;
inline constexpr int kMinSpawnPoints = 24;
inline constexpr int kMinTools = 18;

// The row of a level, or null outside 0..29 (such a level places no vehicle).
const LevelSetupRow* levelSetupRow(int level);
std::span<const LevelSetupRow> levelSetupTable();

}  // namespace game
