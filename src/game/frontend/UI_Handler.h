#pragma once
// The main menu: coins, level slots among the unlocked levels, the 3D showroom of
// ships with their ownership keys, the settings panel (sound, drag or tilt steering),
// the configured external links, the exit dialog, and the asynchronous load of
// "Selection_Scene" behind the loading sliders.
//
// The menu keeps nothing between visits: the choices are the statics of
// Level_Manager, and coins, unlocks and settings are keys of the settings store.
//
// Panels of UI by index: 0 main, 1 level selection, 2 ship and character, 3 weapon,
// 5 settings (4 is not used). A missing panel, slot or showroom position is reported
// once (array and index) and the rest of the operation still applies.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "game/core/SettingsKeys.h"
#include "game/frontend/SceneArrays.h"
#include "platform/runtime/Engine.h"

namespace furrow {
class SoundEmitter;
namespace ui {
class Image;
class Slider;
class Text;
}  // namespace ui
}  // namespace furrow

namespace game {

class CameraController;

class UI_Handler : public furrow::Behaviour, public UI_HandlerKeys {
public:
    static constexpr const char* kTypeName = "UI_Handler";
    static void bind(furrow::Binder<UI_Handler>& b);

    static constexpr int kLevelSlots = 5;
    static constexpr float kCameraSpeed = 200.0f;     // metres per second toward the ship
    static constexpr float kCameraTurn = 3.0f;        // per second, as a blend factor
    static constexpr float kLoadingSpeed = 30.0f;     // slider units per scaled second
    static constexpr float kLoadingActivateAt = 98.0f;

    std::vector<furrow::Ref<furrow::SceneObject>> UI;   // at least 6
    std::vector<furrow::Ref<furrow::ui::Text>> moneyText;
    std::vector<furrow::Ref<furrow::SceneObject>> LevelImages;
    std::vector<furrow::Ref<furrow::SceneObject>> pressedImages;
    furrow::Ref<furrow::SceneObject> cameraTransform;
    furrow::Ref<CameraController> cameraController;   // found on cameraTransform
    std::vector<furrow::Ref<furrow::SceneObject>> shipsPositions;   // by vehicle, at most 4
    int shipIndex = 0;      // last ship browsed or chosen while owned
    // The orbit camera takes over once this is no longer above its orbit distance.
    float distance = 0.0f;
    glm::quat targetRotation{1.0f, 0.0f, 0.0f, 0.0f};
    furrow::Ref<furrow::SceneObject> soldierCharacter;
    furrow::Ref<furrow::SceneObject> soldierWeapon;
    furrow::Ref<furrow::SceneObject> soundOn;
    furrow::Ref<furrow::SceneObject> soundOff;
    furrow::Ref<furrow::ui::Slider> soundSlider;
    furrow::Ref<furrow::ui::Image> Drag;
    furrow::Ref<furrow::ui::Image> Tilt;
    std::string DragOn, DragOff, TiltOn, TiltOff;   // sprite asset paths
    std::vector<furrow::Ref<furrow::ui::Slider>> loadingSlider;   // 0..100, at least 1
    std::shared_ptr<furrow::SceneLoad> loading;
    furrow::Ref<furrow::SceneObject> exitDialog;
    furrow::Ref<furrow::SceneObject> privacyBTN;
    furrow::Ref<furrow::SceneObject> loadingImage;
    furrow::Ref<furrow::SceneObject> characterLockPanel;
    furrow::Ref<furrow::SceneObject> weaponlockPanel;
    furrow::Ref<furrow::SceneObject> settingpanel;
    furrow::Ref<furrow::SoundEmitter> buttonclick;
    int last_level = 0;

    // The scene's menu, cached; refreshed from the running scene when empty or
    // destroyed. Null when no active, enabled menu is in the scene.
    static UI_Handler* instance();

    void awake() override;
    void start() override;
    void update() override;

    void OnPlayClicked();
    // Adds index to the level slot, wrapping once into 0..4.
    void Level_Next(int index);
    void Onlevel_click(int level);
    void OnBackLevelClicked();
    // Starts the selected level when it is unlocked; a locked one does nothing.
    void Onlevel_select();
    void LoadLevel();
    void NextShip();
    void PrevShip();
    void OnShipNavigation();
    void OnBack_Character_Clicked();
    void OnShipSelect();
    void OnCharacterSelect();
    void OnBack_Weapon_Clicked();
    void OnWeaponSelect();
    void OnSettingOpen();
    void OnSettingBack();
    void SettingPanelCall();
    void ToggleSound();
    void ToggleDrag();
    void ToggleTilt();
    // Links from config/links.json: "developerPage", "storePage", "privacyPage".
    void OnMoreApps();
    void OnRateUs();
    void OnPrivacyClick();
    void OnExitClick();
    void OnYes();
    void OnNo();
    void OnOk_Click(furrow::SceneObject* ok);
    void OnOk_Click_Car(furrow::SceneObject* ok);

private:
    // Runs across frames; one slider advances per frame, in turn.
    furrow::Routine LoadScene();
    void panel(int index, bool on);
    // Reads keys[index] as an ownership flag; an index outside keys reads as not owned.
    bool owned(const std::array<const char*, 4>& keys, const char* array, int index);
    void showroomCamera(float dt);

    SceneArrays arrays_;
};

}  // namespace game
