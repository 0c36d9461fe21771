/*
 * Runs the main menu: it switches panels, keeps the showroom camera on the browsed ship and stores
 * the player's choices. The button handlers change GameState and the settings store, and update()
 * reads both again every frame for the coin text, the camera and the volume. Stored ownership
 * decides whether a ship, character or weapon choice goes on or raises a lock panel. awake() has
 * to find the camera controller before the camera can be flown. LoadLevel ends the menu through a
 * routine that holds the next scene back while the loading bars fill.
 */
#include "game/frontend/UI_Handler.h"

#include <algorithm>

#include "game/camera/CameraController.h"
#include "game/camera/CameraMath.h"
#include "game/core/CoinText.h"
#include "game/core/ConstantField.h"
#include "game/core/ExternalLinks.h"
#include "game/core/GameState.h"
#include "game/core/Level_Manager.h"
#include "game/core/Progress.h"
#include "platform/audio/AudioSystem.h"
#include "platform/log/Log.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/NumberFormat.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace game {

namespace {

// Indices into the UI array, so they must match the order in which the scene lists its panels;
// index 4 has no name here.
constexpr int kMainPanel = 0, kLevelPanel = 1, kShipPanel = 2, kWeaponPanel = 3, kSettingsPanel = 5;


// Builds the JSON array form in which bind() passes the key names to bindConstant.
furrow::Json keyList(const std::array<const char*, 4>& keys) {
    furrow::Json list = furrow::Json::array();
    for (const char* k : keys) list.push_back(k);
    return list;
}

// Gives the text "null" for an unset image, so the debug lines in the control toggles need no
// check of their own.
std::string spriteText(const furrow::Ref<furrow::ui::Image>& image) {
    auto* i = image.get();
    return i ? i->sprite : std::string("null");
}

}  // namespace

void UI_Handler::bind(furrow::Binder<UI_Handler>& b) {
    bindConstant(b, "UnlockedLevels", UnlockedLevels);
    bindConstant(b, "UnlockedCharacters", keyList(UnlockedCharacters));
    bindConstant(b, "UnlockedWeapons", keyList(UnlockedWeapons));
    bindConstant(b, "controlUsed", controlUsed);
    b.field("UI", &UI_Handler::UI)
     .field("moneyText", &UI_Handler::moneyText)
     .field("LevelImages", &UI_Handler::LevelImages)
     .field("pressedImages", &UI_Handler::pressedImages)
     .field("cameraTransform", &UI_Handler::cameraTransform)
     .field("cameraController", &UI_Handler::cameraController)
     .field("shipsPositions", &UI_Handler::shipsPositions)
     .field("shipIndex", &UI_Handler::shipIndex)
     .field("distance", &UI_Handler::distance)
     .field("targetRotation", &UI_Handler::targetRotation)
     .field("soldierCharacter", &UI_Handler::soldierCharacter)
     .field("soldierWeapon", &UI_Handler::soldierWeapon)
     .field("soundOn", &UI_Handler::soundOn)
     .field("soundOff", &UI_Handler::soundOff)
     .field("soundSlider", &UI_Handler::soundSlider)
     .field("Drag", &UI_Handler::Drag)
     .field("Tilt", &UI_Handler::Tilt)
     .field("DragOn", &UI_Handler::DragOn)
     .field("DragOff", &UI_Handler::DragOff)
     .field("TiltOn", &UI_Handler::TiltOn)
     .field("TiltOff", &UI_Handler::TiltOff)
     .field("loadingSlider", &UI_Handler::loadingSlider)
     .field("exitDialog", &UI_Handler::exitDialog)
     .field("privacyBTN", &UI_Handler::privacyBTN)
     .field("loadingImage", &UI_Handler::loadingImage)
     .field("characterLockPanel", &UI_Handler::characterLockPanel)
     .field("weaponlockPanel", &UI_Handler::weaponlockPanel)
     .field("settingpanel", &UI_Handler::settingpanel)
     .field("buttonclick", &UI_Handler::buttonclick)
     .field("last_level", &UI_Handler::last_level)
     .method("OnPlayClicked", &UI_Handler::OnPlayClicked)
     .method("Level_Next", &UI_Handler::Level_Next)
     .method("Onlevel_click", &UI_Handler::Onlevel_click)
     .method("OnBackLevelClicked", &UI_Handler::OnBackLevelClicked)
     .method("Onlevel_select", &UI_Handler::Onlevel_select)
     .method("LoadLevel", &UI_Handler::LoadLevel)
     .method("NextShip", &UI_Handler::NextShip)
     .method("PrevShip", &UI_Handler::PrevShip)
     .method("OnShipNavigation", &UI_Handler::OnShipNavigation)
     .method("OnBack_Character_Clicked", &UI_Handler::OnBack_Character_Clicked)
     .method("OnShipSelect", &UI_Handler::OnShipSelect)
     .method("OnCharacterSelect", &UI_Handler::OnCharacterSelect)
     .method("OnBack_Weapon_Clicked", &UI_Handler::OnBack_Weapon_Clicked)
     .method("OnWeaponSelect", &UI_Handler::OnWeaponSelect)
     .method("OnSettingOpen", &UI_Handler::OnSettingOpen)
     .method("OnSettingBack", &UI_Handler::OnSettingBack)
     .method("SettingPanelCall", &UI_Handler::SettingPanelCall)
     .method("ToggleSound", &UI_Handler::ToggleSound)
     .method("ToggleDrag", &UI_Handler::ToggleDrag)
     .method("ToggleTilt", &UI_Handler::ToggleTilt)
     .method("OnMoreApps", &UI_Handler::OnMoreApps)
     .method("OnRateUs", &UI_Handler::OnRateUs)
     .method("OnPrivacyClick", &UI_Handler::OnPrivacyClick)
     .method("OnExitClick", &UI_Handler::OnExitClick)
     .method("OnYes", &UI_Handler::OnYes)
     .method("OnNo", &UI_Handler::OnNo)
     .method("OnOk_Click", &UI_Handler::OnOk_Click)
     .method("OnOk_Click_Car", &UI_Handler::OnOk_Click_Car);
}

UI_Handler* UI_Handler::instance() { return GameState::findRunning<UI_Handler>(); }

void UI_Handler::panel(int index, bool on) {
    // An index that yields no panel is passed over, so the callers can switch panels without
    // checking.
    if (auto* p = arrays_.at(*this, "UI", UI, index)) p->setActive(on);
}

bool UI_Handler::owned(const std::array<const char*, 4>& keys, const char* array, int index) {
    // The range check has to come first, because the index is then used directly on the key array.
    // An index outside the keys counts as not owned, and so does a stored number other than 1.
    if (!arrays_.inRange(*this, array, keys.size(), index)) return false;
    return furrow::engine().settings().getInt(keys[static_cast<std::size_t>(index)]) == 1;
}

// ---- lifecycle ----

void UI_Handler::awake() {
    furrow::SceneObject* camera = cameraTransform.get();
    cameraController = camera ? camera->getComponent<CameraController>() : nullptr;
}

void UI_Handler::start() {
    furrow::engine().clock().timeScale = 1.0f;
    show(exitDialog, false);
    show(privacyBTN, true);
    show(loadingImage, false);
    // Comes before the reads of the sound switch here and of the unlocked levels in OnPlayClicked,
    // so they see whatever the first run stores.
    progress::initialiseFirstRun(furrow::engine().settings());
    // The sound switch and its slider start from the stored switch, so they agree.
    const bool soundOnAtStart = furrow::engine().settings().getInt(Level_ManagerKeys::isSound_Disable) != 1;
    if (auto* s = soundSlider.get()) s->setValue(soundOnAtStart ? 1.0f : 0.0f);
    show(soundOn, soundOnAtStart);
    show(soundOff, !soundOnAtStart);
    // A request to open on the level list instead of the main panel. It is cleared once served, so
    // a later start() opens the main panel unless it is set again.
    if (GameState::get().levelslection) {
        OnPlayClicked();
        GameState::get().levelslection = false;
    }
}

void UI_Handler::update() {
    // Read from the store every frame, so a change of the money shows without anyone telling this
    // screen.
    const std::string coins = coinText(furrow::engine().settings().getInt(Level_ManagerKeys::money));
    for (auto& t : moneyText)
        if (auto* text = t.get()) text->text = coins;

    showroomCamera(furrow::engine().clock().deltaTime);

    // The stored switch wins over any other volume change while the menu is open.
    furrow::AudioSystem::get().setListenerVolume(furrow::engine().settings().getInt(Level_ManagerKeys::isSound_Disable) == 1 ? 0.0f : 1.0f);
}

void UI_Handler::showroomCamera(float dt) {
    furrow::SceneObject* ship = arrays_.at(*this, "shipsPositions", shipsPositions, GameState::get().vehicle);
    furrow::SceneObject* camera = cameraTransform.get();
    CameraController* controller = cameraController.get();
    if (!ship || !camera || !controller) return;
    // The flight and the orbit controller take turns. The controller is off while the camera is
    // moved here, and it is switched on again with the browsed ship as its target.
    if (distance > controller->orbitSettings.distance) {
        controller->setEnabled(false);
        camera->setPosition(camera::moveTowards(camera->position(), ship->position(), kCameraSpeed * dt));
        targetRotation = camera::lookRotation(ship->position() - camera->position(), targetRotation);
        // On a long frame kCameraTurn * dt can pass 1, and the blend would then swing beyond the
        // target rotation; the clamp stops it there.
        camera->setRotation(glm::slerp(camera->rotation(), targetRotation, camera::clamp01(kCameraTurn * dt)));
    } else {
        controller->setEnabled(true);
        controller->target = ship;
    }
}

// ---- level slots ----

void UI_Handler::OnPlayClicked() {
    // The list opens on the furthest level the player can start, not on whatever
    // level index the process last held (a fresh start would show a locked slide).
    const int unlocked = furrow::engine().settings().getInt(UnlockedLevels);
    // The stored number is a count and levels is an index from 0, hence the -1: 3 unlocked levels
    // open index 2, and a count of 0 gives -1, which is lifted to 0.
    GameState::get().levels = std::clamp(unlocked - 1, 0, Level_Manager::Total_Levels);
    panel(kMainPanel, false);
    panel(kLevelPanel, true);
    show(privacyBTN, false);
}

void UI_Handler::Level_Next(int index) {
    // The argument is a step, not a slot. Only one turn is wrapped, so the step must not be larger
    // than kLevelSlots: from the last slot a step of 1 gives kLevelSlots, which becomes 0, and
    // from 0 a step of -1 gives kLevelSlots - 1.
    int n = GameState::get().levels + index;
    if (n >= kLevelSlots) n -= kLevelSlots;
    else if (n < 0) n += kLevelSlots;
    Onlevel_click(n);
}

void UI_Handler::Onlevel_click(int level) {
    // The slot is only marked here, locked or not; Onlevel_select checks whether it may be played.
    // A level beyond an image list matches none of its entries.
    GameState::get().levels = level;
    for (std::size_t i = 0; i < pressedImages.size(); ++i) show(pressedImages[i], static_cast<int>(i) == GameState::get().levels);
    for (std::size_t i = 0; i < LevelImages.size(); ++i) show(LevelImages[i], static_cast<int>(i) == level);
    last_level = level;
}

void UI_Handler::OnBackLevelClicked() {
    panel(kShipPanel, false);
    panel(kLevelPanel, true);
    show(privacyBTN, true);
}

void UI_Handler::Onlevel_select() {
    const int level = GameState::get().levels;
    // With 3 levels unlocked, indices 0 to 2 pass; index 3 returns here, before a panel or a
    // setting has changed.
    if (level < 0 || level >= furrow::engine().settings().getInt(UnlockedLevels)) return;
    panel(kLevelPanel, false);
    // Stored before LoadLevel, so the number is in place by the time another scene can read it.
    furrow::engine().settings().setInt(keys::CurrentLevel, level);
    LoadLevel();
}

void UI_Handler::LoadLevel() {
    show(loadingImage, true);
    // The loading spreads over many frames as a routine, so this call returns at once and the menu
    // goes on updating.
    startRoutine(LoadScene());
}

furrow::Routine UI_Handler::LoadScene() {
    loading = furrow::engine().loadSceneAsync("Selection_Scene");
    // Set before the first co_await, so the new scene cannot take over before the routine allows
    // it below.
    loading->allowSceneActivation = false;
    // The first slider decides when to let the scene in; without one it could never.
    furrow::ui::Slider* first = loadingSlider.empty() ? nullptr : loadingSlider.front().get();
    if (!first) {
        furrow::log::warn("UI_Handler on ", object().path(), ": loadingSlider[0] is not set; loading at once");
    } else {
        for (;;) {
            // Each slider is followed by a frame's wait but adds only one frame's time, so with
            // three sliders a round takes three frames and each bar fills at about a third of
            // kLoadingSpeed.
            for (auto& bar : loadingSlider) {
                if (auto* s = bar.get()) s->setValue(s->value() + kLoadingSpeed * furrow::engine().clock().deltaTime);
                co_await furrow::wait::NextFrame{};
            }
            // Fetched again after the waits, because the reference may have become empty
            // meanwhile; the loop then ends and the scene is let in.
            first = loadingSlider.front().get();
            // A slider whose range ends below the mark lets the scene in when full.
            if (!first || first->value() > kLoadingActivateAt || first->value() >= first->maxValue) break;
        }
    }
    loading->allowSceneActivation = true;
    // The scene is already allowed in by now, so filling the bars is only for show and nothing
    // waits for it.
    for (auto& bar : loadingSlider) {
        if (auto* s = bar.get()) s->setValue(100.0f);
        co_await furrow::wait::NextFrame{};
    }
}

// ---- ships, character, weapon ----

void UI_Handler::NextShip() {
    const int count = static_cast<int>(shipsPositions.size());
    // A reference into GameState, so the steps below change the browsed ship itself and the
    // showroom camera picks it up. Locked ships are browsed too, but shipIndex moves only to owned
    // ones.
    int& v = GameState::get().vehicle;
    ++v;
    // With 4 ships, a step on from 3 gives 4, which wraps to 0.
    if (v >= count) v -= count;
    if (owned(UnlockedCharacters, "UnlockedCharacters", v)) shipIndex = v;
}

void UI_Handler::PrevShip() {
    const int count = static_cast<int>(shipsPositions.size());
    int& v = GameState::get().vehicle;
    --v;
    // With 4 ships, a step back from 0 gives -1, which becomes 3.
    if (v < 0) v = count - 1;
    if (owned(UnlockedCharacters, "UnlockedCharacters", v)) shipIndex = v;
}

void UI_Handler::OnShipNavigation() {
    panel(kMainPanel, false);
    panel(kShipPanel, true);
}

void UI_Handler::OnBack_Character_Clicked() {
    // A locked ship may be looked at but not kept. With ship 1 owned and ship 2 locked, browsing
    // from 1 to 2 leaves shipIndex at 1, and going back sets the vehicle to 1 again.
    if (!owned(UnlockedCharacters, "UnlockedCharacters", GameState::get().vehicle)) GameState::get().vehicle = shipIndex;
    panel(kShipPanel, false);
    panel(kMainPanel, true);
}

void UI_Handler::OnShipSelect() {
    // The check is repeated here because browsing can stop on a locked ship. In that case the ship
    // panel stays open and only the lock panel is added.
    if (owned(UnlockedCharacters, "UnlockedCharacters", GameState::get().vehicle)) {
        shipIndex = GameState::get().vehicle;
        panel(kShipPanel, false);
        panel(kLevelPanel, true);
    } else {
        show(characterLockPanel, true);
    }
}

void UI_Handler::OnCharacterSelect() {
    // Character and vehicle index the same four keys, so one stored value unlocks the same index
    // for both.
    if (owned(UnlockedCharacters, "UnlockedCharacters", GameState::get().character)) {
        panel(kShipPanel, false);
        panel(kWeaponPanel, true);
        // The driver stands with the tools, so the screen shows whom it is about.
        show(soldierCharacter, true);
        show(soldierWeapon, true);
    } else {
        show(characterLockPanel, true);
        // Hidden while the lock panel is up; OnOk_Click shows it again if the ship panel is still
        // active.
        show(soldierCharacter, false);
    }
}

void UI_Handler::OnBack_Weapon_Clicked() {
    panel(kWeaponPanel, false);
    panel(kShipPanel, true);
    show(soldierCharacter, true);
}

void UI_Handler::OnWeaponSelect() {
    if (owned(UnlockedWeapons, "UnlockedWeapons", GameState::get().weapons)) {
        panel(kWeaponPanel, false);
        show(soldierWeapon, false);
        LoadLevel();
    } else {
        // Hidden on this path too, so it is out of the way of the lock panel; OnOk_Click brings it
        // back while the weapon panel is active.
        show(soldierWeapon, false);
        show(weaponlockPanel, true);
    }
}

// ---- settings ----

void UI_Handler::OnSettingOpen() {
    panel(kMainPanel, false);
    panel(kSettingsPanel, true);
}

void UI_Handler::OnSettingBack() {
    panel(kMainPanel, true);
    panel(kSettingsPanel, false);
}

void UI_Handler::SettingPanelCall() { show(settingpanel, false); }

void UI_Handler::ToggleSound() {
    auto& audio = furrow::AudioSystem::get();
    // Decided by the volume now heard, which update() sets from the stored switch on each frame.
    const bool wasOn = audio.listenerVolume() > 0.0f;
    audio.setListenerVolume(wasOn ? 0.0f : 1.0f);
    if (auto* s = soundSlider.get()) s->setValue(wasOn ? 0.0f : 1.0f);
    // Without this write update() would put the old volume back on its next run. The key holds the
    // off state, so 1 means silent.
    furrow::engine().settings().setInt(Level_ManagerKeys::isSound_Disable, wasOn ? 1 : 0);
    show(soundOff, wasOn);
    show(soundOn, !wasOn);
}

// Drag and tilt exclude each other, so each toggle sets both sprites: its own to on, the other to
// off. Pressing the same one twice changes nothing more. The store gets 0 for drag and 1 for tilt.
void UI_Handler::ToggleDrag() {
    if (auto* d = Drag.get()) d->sprite = DragOn;
    if (auto* t = Tilt.get()) t->sprite = TiltOff;
    furrow::log::debug("Drag Pressed ", spriteText(Drag), " ", spriteText(Tilt));
    furrow::engine().settings().setInt(controlUsed, 0);
}

void UI_Handler::ToggleTilt() {
    if (auto* d = Drag.get()) d->sprite = DragOff;
    if (auto* t = Tilt.get()) t->sprite = TiltOn;
    furrow::log::debug("Tilt Pressed ", spriteText(Drag), " ", spriteText(Tilt));
    furrow::engine().settings().setInt(controlUsed, 1);
}

// ---- links, exit, notices ----

void UI_Handler::OnMoreApps() { links::open("developerPage"); }
void UI_Handler::OnRateUs() { links::open("storePage"); }
void UI_Handler::OnPrivacyClick() { links::open("privacyPage"); }

void UI_Handler::OnExitClick() {
    if (auto* s = buttonclick.get()) s->Play();
    show(exitDialog, true);
}

void UI_Handler::OnYes() {
    furrow::engine().requestQuit();
}

void UI_Handler::OnNo() { show(exitDialog, false); }

void UI_Handler::OnOk_Click(furrow::SceneObject* ok) {
    // The caller passes the object to close, and null is accepted; the models below are still
    // brought back then.
    if (ok) ok->setActive(false);
    furrow::SceneObject* ships = arrays_.at(*this, "UI", UI, kShipPanel);
    furrow::SceneObject* weapons = arrays_.at(*this, "UI", UI, kWeaponPanel);
    // Only the model belonging to an active panel returns: the character for the ship panel, the
    // weapon for the weapon panel. A panel missing from the UI array is skipped.
    if (ships && ships->activeInScene()) show(soldierCharacter, true);
    if (weapons && weapons->activeInScene()) show(soldierWeapon, true);
}

// Unlike OnOk_Click, this closes the given object without bringing any model back.
void UI_Handler::OnOk_Click_Car(furrow::SceneObject* ok) {
    if (ok) ok->setActive(false);
}

}  // namespace game
