#pragma once
// The gameplay scene's manager: the level state shared by every scene (statics that
// live for the whole process and survive scene loads) and the accessor that other
// behaviours reach it through. The per-level set-up, banners, fades and the level-end
// delay join this class later; the level table they apply is in LevelSetupTable.h.
#include "game/core/SettingsKeys.h"
#include "platform/runtime/Engine.h"

namespace game {

class Level_Manager : public furrow::Behaviour, public Level_ManagerKeys {
public:
    static constexpr const char* kTypeName = "Level_Manager";
    static void bind(furrow::Binder<Level_Manager>& b);

    // Levels reachable through the next-level button; the highest level index.
    static constexpr int Total_Levels = 29;
    // 0-based index of the current level. 8 until a menu sets it, so a gameplay scene
    // entered directly shows level 8's environment.
    static inline int levels = 8;
    // Index into the manager's player vehicles; the menus reuse it as the browsed ship.
    static inline int vehicle = 0;
    static inline int character = 0;
    static inline int weapons = 0;
    // Remaining level time, seconds; written every frame by the level clock.
    static inline float time = 0.0f;
    // Read and cleared by the main menu at its start: open the level selection at once.
    static inline bool levelslection = false;

    // The scene's manager. The cache is refreshed from the running scene whenever it is
    // empty or its object was destroyed, so a reloaded gameplay scene yields its new
    // manager. Null when no active, enabled manager is in the scene.
    static Level_Manager* instance();

private:
    static inline furrow::Ref<Level_Manager> instance_;
};

}  // namespace game
