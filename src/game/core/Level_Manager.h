#pragma once
// The gameplay scene's manager: the level state shared by every scene (kept in the
// engine's GameState, bound here under the manager's names), the per-level set-up applied
// when the manager object is created, and the hub that level scripts reach through
// the accessor: the level-end delay, the machine switch, fades, banners and damage
// numbers. The level table it applies is in LevelSetupTable.h.
//
// Scene arrays are indexed by level data; an index outside its array (or an unset
// element) is logged as a warning naming the array and the index, the step that
// needed it is skipped and every other step is still applied.
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "game/audio/AudioManager.h"
#include "game/core/SettingsKeys.h"
#include "platform/runtime/Engine.h"

namespace furrow {
class Camera;
class FollowCamera;
namespace ui {
class Text;
}
}  // namespace furrow

namespace game {

class ImageFader;

class Level_Manager : public furrow::Behaviour, public Level_ManagerKeys {
public:
    static constexpr const char* kTypeName = "Level_Manager";
    static void bind(furrow::Binder<Level_Manager>& b);

    // One level's environment root and its time limit.
    struct Level_Objects {
        static constexpr const char* kTypeName = "Level_Objects";
        static void bind(furrow::Binder<Level_Objects>& b);

        furrow::Ref<furrow::SceneObject> EnvObject;
        float levelTime = 0.0f;   // seconds
    };

    // A banner panel and the text inside it.
    struct UI_Banner {
        static constexpr const char* kTypeName = "UI_Banner";
        static void bind(furrow::Binder<UI_Banner>& b);

        furrow::Ref<furrow::SceneObject> banner;
        furrow::Ref<furrow::ui::Text> msg;
    };

    // Levels reachable through the next-level button; the highest level index.
    static constexpr int Total_Levels = 29;
    // Timing of the banner sequence, seconds of scaled time.
    static constexpr float kTypingInterval = 0.09f;
    static constexpr float kBannerDelay = 3.0f;
    // Scaled seconds between a level script's LevelEnd and the outcome panels.
    static constexpr float kLevelEndDelay = 2.0f;

    int LevelNo = 0;
    // False in a scene that places its own vehicles and has no levels (the open farm):
    // the set-up then only finds the camera; environments, the level row and the
    // vehicle cycling are left alone.
    bool levelTable = true;
    furrow::Ref<furrow::SceneObject> player;
    std::vector<furrow::Ref<furrow::SceneObject>> playerVehicles;   // at least 5
    furrow::Ref<furrow::SceneObject> playerCamera;
    furrow::Ref<furrow::Camera> _playerCamera;                      // found at set-up
    // 0: the controls layer hidden while an objective is typed; 1: the damage-number layer.
    std::vector<furrow::Ref<furrow::SceneObject>> playerUI;
    // Element t - 2 is the loose machine of machine type t.
    std::vector<furrow::Ref<furrow::SceneObject>> playerTools;
    furrow::Ref<furrow::SceneObject> Elemental;
    furrow::Ref<furrow::SceneObject> LastObject;
    std::vector<Level_Objects> env_Objects;                         // one per level index
    std::vector<furrow::Ref<furrow::SceneObject>> tools_check;      // at least 18
    furrow::Ref<furrow::SceneObject> hitpoint_Canvas;
    furrow::Ref<furrow::SceneObject> _hitpoint_Canvas;              // made by Load_CanvasTemplates
    std::vector<furrow::Ref<furrow::SceneObject>> playerpos_Level;  // spawn points, at least 24
    // True once a banner sequence has finished; the next one opens with "TaskComplete".
    bool UI_updated = false;
    UI_Banner ObjBanner;
    UI_Banner TutorialBanner;
    furrow::Ref<furrow::SceneObject> FadeImg;
    furrow::Ref<AudioManager> audio;
    furrow::Ref<furrow::SceneObject> wheat;

    // The scene's manager. The cache is refreshed from the running scene whenever it is
    // empty or its object was destroyed, so a reloaded gameplay scene yields its new
    // manager. Null when no active, enabled manager is in the scene.
    static Level_Manager* instance();

    // The set-up runs here, once per scene load, before any behaviour's first frame.
    void awake() override;

    void Initialize();
    void CycleVehicles(int _vehicle);
    void CycleVehicles();
    // After kLevelEndDelay of scaled time (a pause holds it), the level outcome's
    // LevelCompleted with the same arguments.
    void LevelEnd(int Score, bool complete, int failScenerio);
    // Switches the machine of the vehicle the player drives (drivenVehicle) on or off.
    void ActivateMachine();
    // The active player vehicle that takes the controls; without one, element vehicle
    // of playerVehicles. A level may hand the player any of the vehicles, so "vehicle"
    // (reset to 0 at every start) alone would address a hidden tractor.
    furrow::SceneObject* drivenVehicle() const;
    void FadeIn();
    void FadeOut();
    void FadeInOut();
    void ResetCamera();
    void ShowObjective_Banner(std::string str);
    void ShowTutorial_Banner(std::string str);
    // Any argument may be absent (nullopt). The text of message is never shown: its
    // presence only asks for the banners to be cleared and the controls layer restored
    // at the end. A new sequence stops the one still running.
    void ShowUI_Banners(std::optional<std::string> obj, std::optional<std::string> tutorial,
                        std::optional<std::string> message);
    // For scene controls, which pass at most one argument: every part absent (the
    // banners are only cleared), and the objective alone.
    void ShowUI_Banners();
    void ShowUI_Banners(std::string obj);
    void Load_CanvasTemplates();
    // hitpoint is a world point; the number appears where it is on screen.
    void ShowDamageOnCanvas(int damage, glm::vec3 hitpoint);
    // Kept for the trigger zones that call it; nothing to do.
    void DisableDirectionalArrow();
    // Opens the developer page configured as "developerPage" in config/links.json.
    void moreapps();

private:
    furrow::Routine LevelEndRoutine(int Score, bool complete, int failScenerio);
    furrow::Routine BannerSequence(std::optional<std::string> obj, std::optional<std::string> tutorial,
                                   std::optional<std::string> message, float delay);
    // Scene-array access that reports a bad index or an unset element and yields null.
    furrow::SceneObject* element(const std::vector<furrow::Ref<furrow::SceneObject>>& array, const char* name,
                                 int index) const;
    Level_Objects* environment(int index, const char* purpose);
    furrow::FollowCamera* followCamera();
    void pointCameraAt(furrow::SceneObject* vehicle);
    void setAcceptsInput(furrow::SceneObject* vehicle, bool accepts);
    void applyLevelRow(int level);
    void playButtonSound(const std::string& name);
    ImageFader* fader() const;
    void setBannerShown(UI_Banner& banner, bool shown);

    furrow::RoutineHandle bannerRoutine_;
    bool followCameraReported_ = false;
};

}  // namespace game
