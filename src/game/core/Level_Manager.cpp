/*
 * Sets up the level in awake and then serves the running game. Initialize shows the level's
 * environment, finds the camera, lets CycleVehicles choose a camera target and the vehicles that
 * take input, and then applies the level's table row, which may override both. Later calls work on
 * that result: LevelEnd hands the outcome to Level_Changer after a delay, ShowUI_Banners runs one
 * banner sequence at a time, and ShowDamageOnCanvas copies the template that Load_CanvasTemplates
 * must have made first. The vehicle index lives in GameState, not in this object.
 */
#include "game/core/Level_Manager.h"

#include "game/core/ConstantField.h"
#include "game/core/ExternalLinks.h"
#include "game/core/GameState.h"
#include "game/core/LevelSetupTable.h"
#include "game/core/ImageFader.h"
#include "game/core/Level_Changer.h"
#include "game/core/ObjectiveBanner.h"
#include "platform/render/Camera.h"
#include "platform/scene/SceneFile.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Text.h"
#include "platform/ui/WidgetRect.h"
#include "platform/physics/Body.h"
#include "platform/vehicle/FollowCamera.h"
#include "platform/vehicle/VehicleController.h"

namespace game {

void Level_Manager::Level_Objects::bind(furrow::Binder<Level_Objects>& b) {
    b.field("EnvObject", &Level_Objects::EnvObject).field("levelTime", &Level_Objects::levelTime);
}

void Level_Manager::UI_Banner::bind(furrow::Binder<UI_Banner>& b) {
    b.field("banner", &UI_Banner::banner).field("msg", &UI_Banner::msg);
}

void Level_Manager::bind(furrow::Binder<Level_Manager>& b) {
    bindConstant(b, "Total_Levels", Total_Levels);
    // These names lead to GameState's variables, so a write through one of them changes the value
    // that Level_Changer and this class read as well.
    b.staticField("levels", &GameState::levels)
     .staticField("vehicle", &GameState::vehicle)
     .staticField("character", &GameState::character)
     .staticField("weapons", &GameState::weapons)
     .staticField("time", &GameState::time)
     .staticField("levelslection", &GameState::levelslection);
    bindConstant(b, "money", money);
    bindConstant(b, "isSound_Disable", isSound_Disable);
    bindConstant(b, "rateus", rateus);
    bindConstant(b, "isRated", isRated);
    b.field("LevelNo", &Level_Manager::LevelNo)
     .field("levelTable", &Level_Manager::levelTable)
     .field("player", &Level_Manager::player)
     .field("playerVehicles", &Level_Manager::playerVehicles)
     .field("playerCamera", &Level_Manager::playerCamera)
     .field("_playerCamera", &Level_Manager::_playerCamera)
     .field("playerUI", &Level_Manager::playerUI)
     .field("playerTools", &Level_Manager::playerTools)
     .field("Elemental", &Level_Manager::Elemental)
     .field("LastObject", &Level_Manager::LastObject)
     .field("env_Objects", &Level_Manager::env_Objects)
     .field("tools_check", &Level_Manager::tools_check)
     .field("hitpoint_Canvas", &Level_Manager::hitpoint_Canvas)
     .field("_hitpoint_Canvas", &Level_Manager::_hitpoint_Canvas)
     .field("playerpos_Level", &Level_Manager::playerpos_Level)
     .field("UI_updated", &Level_Manager::UI_updated)
     .field("ObjBanner", &Level_Manager::ObjBanner)
     .field("TutorialBanner", &Level_Manager::TutorialBanner)
     .field("FadeImg", &Level_Manager::FadeImg)
     .field("audio", &Level_Manager::audio)
     .field("wheat", &Level_Manager::wheat);
    // CycleVehicles and ShowUI_Banners are overloaded, so the casts are needed to say which
    // overload each registration means. The ShowUI_Banners that takes three optionals is not
    // registered.
    b.method("Initialize", &Level_Manager::Initialize)
     .method("CycleVehicles", static_cast<void (Level_Manager::*)(int)>(&Level_Manager::CycleVehicles))
     .method("CycleVehicles", static_cast<void (Level_Manager::*)()>(&Level_Manager::CycleVehicles))
     .method("ActivateMachine", &Level_Manager::ActivateMachine)
     .method("FadeIn", &Level_Manager::FadeIn)
     .method("FadeOut", &Level_Manager::FadeOut)
     .method("FadeInOut", &Level_Manager::FadeInOut)
     .method("ResetCamera", &Level_Manager::ResetCamera)
     .method("ShowObjective_Banner", &Level_Manager::ShowObjective_Banner)
     .method("ShowTutorial_Banner", &Level_Manager::ShowTutorial_Banner)
     .method("Load_CanvasTemplates", &Level_Manager::Load_CanvasTemplates)
     .method("DisableDirectionalArrow", &Level_Manager::DisableDirectionalArrow)
     .method("moreapps", &Level_Manager::moreapps)
     .method("ShowUI_Banners", static_cast<void (Level_Manager::*)()>(&Level_Manager::ShowUI_Banners))
     .method("ShowUI_Banners", static_cast<void (Level_Manager::*)(std::string)>(&Level_Manager::ShowUI_Banners));
}

Level_Manager* Level_Manager::instance() { return GameState::findRunning<Level_Manager>(); }

void Level_Manager::awake() { Initialize(); }

// ---- scene data access ----

furrow::SceneObject* Level_Manager::element(const std::vector<furrow::Ref<furrow::SceneObject>>& array,
                                            const char* name, int index) const {
    // The warning names the array and the index, and null tells the caller to skip just that step.
    // Set-up therefore carries on when one scene reference is absent.
    if (index < 0 || index >= static_cast<int>(array.size())) {
        furrow::log::warn("Level_Manager on ", object().path(), ": ", name, " has no index ", index, " (size ",
                          array.size(), "); that step is skipped");
        return nullptr;
    }
    furrow::SceneObject* o = array[static_cast<std::size_t>(index)].get();
    if (!o)
        furrow::log::warn("Level_Manager on ", object().path(), ": ", name, "[", index,
                          "] is not set; that step is skipped");
    return o;
}

Level_Manager::Level_Objects* Level_Manager::environment(int index, const char* purpose) {
    if (index < 0 || index >= static_cast<int>(env_Objects.size())) {
        furrow::log::warn("Level_Manager on ", object().path(), ": env_Objects has no index ", index, " (size ",
                          env_Objects.size(), "); ", purpose, " is skipped");
        return nullptr;
    }
    // Points into env_Objects, so it holds only while that vector is not resized. The entry's
    // EnvObject may still be unset, and callers have to test it.
    return &env_Objects[static_cast<std::size_t>(index)];
}

furrow::FollowCamera* Level_Manager::followCamera() {
    furrow::SceneObject* rig = playerCamera.get();
    furrow::FollowCamera* follow = rig ? rig->getComponentInParent<furrow::FollowCamera>() : nullptr;
    // Several set-up steps ask for the camera, so its absence is reported once instead of at each
    // step. Initialize clears the flag, and a new set-up can report again.
    if (!follow && !followCameraReported_) {
        furrow::log::warn("Level_Manager on ", object().path(), ": ",
                          rig ? "no FollowCamera on playerCamera " + rig->path() + " or its parents"
                              : std::string("playerCamera is not set"),
                          "; the camera is not pointed or moved");
        followCameraReported_ = true;
    }
    return follow;
}

void Level_Manager::pointCameraAt(furrow::SceneObject* target) {
    // A null target leaves the camera on the one it had, so a missing vehicle does not take away
    // the target chosen earlier.
    if (!target) return;
    if (auto* follow = followCamera()) follow->target = target;
}

void Level_Manager::setAcceptsInput(furrow::SceneObject* v, bool accepts) {
    if (!v) return;
    if (auto* controller = v->getComponent<furrow::VehicleController>()) controller->acceptsInput = accepts;
}

// ---- set-up ----

void Level_Manager::Initialize() {
    GameState& state = GameState::get();
    state.vehicle = 0;
    state.time = 0.0f;
    followCameraReported_ = false;

    auto findCamera = [&] {
        _playerCamera = nullptr;
        if (auto* rig = playerCamera.get()) {
            _playerCamera = rig->getComponent<furrow::Camera>();
            if (!_playerCamera) _playerCamera = rig->getComponentInChildren<furrow::Camera>(true);
        }
    };
    // Without the table only the camera is looked up: environments, vehicles and the camera's
    // target stay as the scene has them.
    if (!levelTable) {
        findCamera();
        return;
    }

    // Each environment is switched on or off by comparing its index with levels, so an index
    // outside the array hides them all. The call after the loop is made for its warning; its
    // result is not used.
    for (std::size_t i = 0; i < env_Objects.size(); ++i)
        if (auto* env = env_Objects[i].EnvObject.get()) env->setActive(static_cast<int>(i) == state.levels);
    environment(state.levels, "showing the level's environment");
    findCamera();

    // Has to run before the row is applied. A row with CameraStep::No keeps the target set here,
    // and a row without controls keeps the input flags set here.
    CycleVehicles(state.vehicle);
    // Only vehicle 0 is hidden here; the others keep their scene state until a row hides them.
    if (auto* first = element(playerVehicles, "playerVehicles", state.vehicle)) first->setActive(false);

    applyLevelRow(furrow::engine().settings().getInt(keys::CurrentLevel, 0));
    // The level opens paused behind the mission panel, where a chasing camera stands
    // still: put it behind its vehicle at once.
    if (auto* follow = followCamera(); follow && follow->target) follow->Snap();
}

void Level_Manager::applyLevelRow(int level) {
    const LevelSetupRow* row = levelSetupRow(level);
    if (!row) return;   // a level beyond the table places no vehicle

    auto showEnvironment = [&] {
        if (auto* env = environment(row->extraEnvironment, "showing an extra environment"))
            if (auto* root = env->EnvObject.get()) root->setActive(true);
    };
    if (row->extra == ExtraStep::HideWheatFirst) {
        if (auto* field = wheat.get()) field->setActive(false);
    } else if (row->extra == ExtraStep::ShowEnvironmentFirst) {
        showEnvironment();
    }
    // IndexList ends at its count, so the unused zeros in its array are not taken for vehicle 0.
    for (int i : row->hide)
        if (auto* v = element(playerVehicles, "playerVehicles", i)) v->setActive(false);
    if (row->extra == ExtraStep::ShowEnvironmentAfterHide) showEnvironment();

    furrow::SceneObject* chosen = element(playerVehicles, "playerVehicles", row->player);
    if (row->camera == CameraStep::Before) pointCameraAt(chosen);
    if (chosen) {
        // player is set even when the spawn point is missing; the vehicle then stays where the
        // scene put it. Level_Changer::start compares player with playerVehicles to find the name
        // to show.
        player = chosen;
        if (auto* spawn = element(playerpos_Level, "playerpos_Level", row->spawn))
            chosen->setPositionAndRotation(spawn->position(), spawn->rotation());
    }
    if (row->camera == CameraStep::Yes) pointCameraAt(chosen);
    // Rows without controls change neither flag here: input stays as CycleVehicles left it and the
    // body keeps its own isKinematic value.
    if (row->controls && chosen) {
        setAcceptsInput(chosen, true);
        if (auto* body = chosen->getComponent<furrow::Body>()) body->isKinematic = false;
    }
    if (row->farCamera) {
        if (auto* follow = followCamera()) {
            follow->distance = kFarCameraDistance;
            follow->height = kFarCameraHeight;
        }
    }
    // Comes after the hide step and the move, so a vehicle that is also in the row's hide list
    // ends up visible, and it appears at its spawn point rather than jumping there.
    if (chosen) chosen->setActive(true);
    for (int i : row->tools)
        if (auto* prop = element(tools_check, "tools_check", i)) prop->setActive(true);
}

void Level_Manager::CycleVehicles(int _vehicle) {
    int& vehicle = GameState::get().vehicle;
    const int level = furrow::engine().settings().getInt(keys::CurrentLevel, 0);
    int target;
    // The listed levels and 16 to 24 fix the camera's target and ignore _vehicle, leaving
    // GameState's vehicle unchanged. The default branch stores _vehicle, for levels 6 to 9, 11,
    // 14, those above 24 and negative ones. On level 1 the camera goes to vehicle 3 whatever is
    // passed; on level 7 it follows the argument.
    switch (level) {
        case 0: target = 0; break;
        case 1: target = 3; break;
        case 2: target = 4; break;
        case 3: target = 3; break;
        case 4: case 5: target = 0; break;
        case 10: case 12: target = 1; break;
        case 13: case 15: target = 2; break;
        default:
            if (level >= 16 && level <= 24) {
                target = 0;
            } else {
                vehicle = _vehicle;
                target = vehicle;
            }
    }
    pointCameraAt(element(playerVehicles, "playerVehicles", target));
    // On levels 0 to 13 every vehicle with a controller takes input. On other levels only the one
    // at GameState's vehicle does, and that index can differ from target: level 15 points the
    // camera at 2 without storing 2.
    const bool everyone = level >= 0 && level <= 13;
    for (std::size_t i = 0; i < playerVehicles.size(); ++i)
        setAcceptsInput(playerVehicles[i].get(), everyone || static_cast<int>(i) == vehicle);
}

void Level_Manager::CycleVehicles() {
    const int count = static_cast<int>(playerVehicles.size());
    if (count == 0) {
        furrow::log::warn("Level_Manager on ", object().path(), ": playerVehicles is empty; no vehicle to cycle to");
        return;
    }
    // Modulo rather than one subtraction: the menus may have left vehicle anywhere.
    int& vehicle = GameState::get().vehicle;
    // With 5 vehicles, 4 becomes 5 % 5 = 0 and 12 becomes 13 % 5 = 3. For -3 the first remainder
    // is -2, and adding 5 before the second gives 3, so the index is never negative.
    vehicle = ((vehicle + 1) % count + count) % count;
    for (int i = 0; i < count; ++i)
        if (auto* v = playerVehicles[static_cast<std::size_t>(i)].get()) v->setActive(i == vehicle);
}

// ---- level end, machine, camera, fades ----

void Level_Manager::LevelEnd(int Score, bool complete, int failScenerio) {
    // Returns at once; the outcome follows after the delay. Several calls start several routines,
    // and Level_Changer acts on the first to arrive and ignores the rest.
    startRoutine(LevelEndRoutine(Score, complete, failScenerio));
}

furrow::Routine Level_Manager::LevelEndRoutine(int Score, bool complete, int failScenerio) {
    co_await furrow::wait::Seconds(kLevelEndDelay);
    // Looked up after the wait rather than before it, so no pointer is held across the delay.
    if (auto* outcome = Level_Changer::instance())
        outcome->LevelCompleted(Score, complete, failScenerio);
    else
        furrow::log::warn("Level_Manager on ", object().path(), ": no Level_Changer in the scene; the level end is lost");
}

void Level_Manager::ActivateMachine() {
    if (auto* v = drivenVehicle()) furrow::engine().sendMessage(v, "ChangeMachineStatus");
}

furrow::SceneObject* Level_Manager::drivenVehicle() const {
    // Being active and taking input are both required, because on levels 0 to 13 hidden vehicles
    // take input too. The first match in array order wins. If there is none, the vehicle at
    // GameState's index is used, which may be null.
    for (auto& ref : playerVehicles) {
        furrow::SceneObject* v = ref.get();
        if (!v || !v->activeInScene()) continue;
        if (auto* controller = v->getComponent<furrow::VehicleController>(); controller && controller->acceptsInput) return v;
    }
    return element(playerVehicles, "playerVehicles", GameState::get().vehicle);
}

ImageFader* Level_Manager::fader() const {
    furrow::SceneObject* img = FadeImg.get();
    return img ? img->getComponent<ImageFader>() : nullptr;
}

void Level_Manager::FadeIn() {
    if (auto* f = fader()) f->FadeIn();
}

void Level_Manager::FadeOut() {
    if (auto* f = fader()) f->FadeOut();
}

void Level_Manager::FadeInOut() {
    if (auto* f = fader()) f->FadeInOut();
}

void Level_Manager::ResetCamera() {
    if (auto* rig = playerCamera.get()) furrow::engine().sendMessage(rig, "ResetCamToForward", {}, false);
}

// ---- banners ----

void Level_Manager::setBannerShown(UI_Banner& b, bool shown) {
    if (auto* panel = b.banner.get()) panel->setActive(shown);
}

void Level_Manager::ShowObjective_Banner(std::string str) {
    // The text is written before the banner is shown, so the previous message does not appear in
    // it.
    if (auto* text = ObjBanner.msg.get()) text->text = std::move(str);
    setBannerShown(ObjBanner, true);
}

void Level_Manager::ShowTutorial_Banner(std::string str) {
    if (auto* text = TutorialBanner.msg.get()) text->text = std::move(str);
    setBannerShown(TutorialBanner, true);
}

void Level_Manager::playButtonSound(const std::string& name) {
    if (auto* manager = audio.get()) manager->PlayButtonSound(name);
}

void Level_Manager::ShowUI_Banners() { ShowUI_Banners(std::nullopt, std::nullopt, std::nullopt); }

void Level_Manager::ShowUI_Banners(std::string obj) { ShowUI_Banners(std::move(obj), std::nullopt, std::nullopt); }

void Level_Manager::ShowUI_Banners(std::optional<std::string> obj, std::optional<std::string> tutorial,
                                   std::optional<std::string> message) {
    // UI_updated is true once a sequence has run to its end, so the sound marks a finished one. A
    // call that interrupts a running sequence finds it false and stays silent.
    if (UI_updated) playButtonSound("TaskComplete");
    UI_updated = false;
    // The old sequence is stopped before a new one starts; otherwise both would type into the same
    // text and hide each other's banners.
    stopRoutine(bannerRoutine_);
    bannerRoutine_ = {};
    setBannerShown(ObjBanner, false);
    setBannerShown(TutorialBanner, false);
    bannerRoutine_ = startRoutine(BannerSequence(std::move(obj), std::move(tutorial), std::move(message), kBannerDelay));
}

// The strings are taken by value because the routine outlives the call that started it: its frame
// owns them, while references would dangle after the first wait.
furrow::Routine Level_Manager::BannerSequence(std::optional<std::string> obj, std::optional<std::string> tutorial,
                                              std::optional<std::string> message, float delay) {
    if (obj) {
        if (auto* controls = element(playerUI, "playerUI", 0)) controls->setActive(false);
        if (auto* panel = ObjBanner.banner.get()) {
            // The typed objective stays up until this sequence hides it.
            if (auto* timer = panel->getComponent<ObjectiveBanner>()) timer->timerDisable = false;
        }
        setBannerShown(ObjBanner, true);
        if (auto* text = ObjBanner.msg.get()) text->text.clear();
        // The text grows by one char per kTypingInterval, so a message of 40 chars takes 40
        // intervals. The widget is looked up on each pass because it may be gone after a wait.
        for (char c : *obj) {
            if (auto* text = ObjBanner.msg.get()) text->text.push_back(c);
            playButtonSound("Typing");
            co_await furrow::wait::Seconds(kTypingInterval);
        }
        // The finished objective stays readable before the next step: the full delay ahead of a
        // tutorial, one second less ahead of a message alone, and no wait when neither follows.
        if (tutorial) co_await furrow::wait::Seconds(delay);
        else if (message) co_await furrow::wait::Seconds(delay - 1.0f);
    }
    if (tutorial) {
        if (auto* controls = element(playerUI, "playerUI", 0)) controls->setActive(true);
        setBannerShown(ObjBanner, false);
        ShowTutorial_Banner(*tutorial);
        // With no message to follow, the sequence ends here and leaves the tutorial banner up.
        if (!message) {
            UI_updated = true;
            co_return;
        }
        co_await furrow::wait::Seconds(delay - 1.0f);
    }
    if (message) {
        if (auto* controls = element(playerUI, "playerUI", 0)) controls->setActive(true);
        setBannerShown(ObjBanner, false);
        setBannerShown(TutorialBanner, false);
    }
    UI_updated = true;
}

// ---- damage numbers ----

void Level_Manager::Load_CanvasTemplates() {
    furrow::SceneObject* original = hitpoint_Canvas.get();
    if (!original) {
        furrow::log::warn("Level_Manager on ", object().path(), ": hitpoint_Canvas is not set; no damage numbers");
        return;
    }
    furrow::SceneObject* layer = element(playerUI, "playerUI", 1);
    if (!layer) return;
    // The copy serves as a hidden template on the playerUI[1] layer. ShowDamageOnCanvas makes each
    // number from it, not from hitpoint_Canvas.
    furrow::SceneObject* copy = furrow::engine().scene().instantiate(*original, layer);
    copy->setActive(false);
    _hitpoint_Canvas = copy;
}

void Level_Manager::ShowDamageOnCanvas(int damage, glm::vec3 hitpoint) {
    furrow::SceneObject* original = _hitpoint_Canvas.get();
    furrow::Camera* camera = _playerCamera.get();
    if (!original || !camera) {
        furrow::log::warn("Level_Manager on ", object().path(), ": ",
                          !original ? "_hitpoint_Canvas is missing (Load_CanvasTemplates first)" : "_playerCamera is not set",
                          "; damage ", damage, " is not shown");
        return;
    }
    furrow::SceneObject* layer = element(playerUI, "playerUI", 1);
    if (!layer) return;
    const glm::vec3 screen = camera->worldToScreen(hitpoint);
    if (screen.z <= 0.0f) return;   // behind the camera: the point is not on screen
    furrow::SceneObject* copy =
        furrow::engine().scene().instantiate(*original, glm::vec3(screen.x, screen.y, 0.0f), original->rotation(), layer);
    // Widgets are laid out by their rectangles, not their transforms: put the copy's
    // origin on the screen point in its parent's local units.
    auto* rect = furrow::ui::findWidgetRect(*copy);
    auto* parentRect = furrow::ui::findWidgetRect(*layer);
    if (rect && parentRect) {
        const furrow::ui::ScreenRect onScreen = parentRect->screenRect();
        const furrow::ui::ScreenRect local = parentRect->localRect();
        const glm::vec2 size = local.size();
        // Guards the division by the layer's local size. With a local rectangle from (-960, -540)
        // to (960, 540) drawn on screen from (0, 0) to (960, 540), scale is 0.5 and origin is
        // (480, 270), the screen position of local zero. The screen point (480, 270) then maps to
        // (0, 0), and (960, 540) to (960, 540).
        if (size.x > 0.0f && size.y > 0.0f) {
            const glm::vec2 scale = onScreen.size() / size;
            const glm::vec2 origin = onScreen.min - local.min * scale;
            rect->setLocalPosition((glm::vec2(screen) - origin) / scale);
        }
    }
    // Activated only after it has been placed, so the number does not show at the wrong spot
    // first.
    copy->setActive(true);
    furrow::engine().broadcastMessage(copy, "Show", damage);
}

void Level_Manager::DisableDirectionalArrow() {}

void Level_Manager::moreapps() { links::open("developerPage"); }

}  // namespace game
