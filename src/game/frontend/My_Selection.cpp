/*
 * Each arrow press picks a camera step, changes the shown vehicle and stores its index; update
 * then glides the cameras, refreshes coins and lock controls when Update_Check asks, and fills the
 * loading bar. vehicleindex is the arrows' position, while GameState's activeObjectIdx is the
 * vehicle Play and ShowDialogs act on; the arrows set both, SelectGun only the second. Play,
 * called directly or by the full bar, sends a locked vehicle to ShowDialogs and otherwise loads
 * the mode screen. isLocked is a cached answer, so ShowDialogs sets Update_Check to have it read
 * again.
 */
#include "game/frontend/My_Selection.h"

#include <cmath>

#include "game/core/CoinText.h"
#include "game/core/ExternalLinks.h"
#include "game/core/GameState.h"
#include "game/core/Progress.h"
#include "game/core/SettingsKeys.h"
#include "platform/audio/AudioSystem.h"
#include "platform/render/Material.h"
#include "platform/render/Texture.h"
#include "platform/store/SettingsStore.h"
#include "platform/system/AppControl.h"
#include "platform/ui/Button.h"
#include "platform/ui/NumberFormat.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace game {

namespace {


// The camera each glide flag moves, in the order the flags are stepped.
constexpr std::array<int, 9> kGlides = {4, 0, 1, 2, 3, 0, 1, 2, 3};

void setInteractable(const furrow::Ref<furrow::ui::Button>& button, bool on) {
    if (auto* b = button.get()) b->interactable = on;
}

}  // namespace

void My_Selection::bind(furrow::Binder<My_Selection>& b) {
    b.staticField("activeObjectIdx", &GameState::activeObjectIdx)
     .field("totalEarningTxt", &My_Selection::totalEarningTxt)
     .field("GunPrice", &My_Selection::GunPrice)
     .field("GunNameText", &My_Selection::GunNameText)
     .field("playButton", &My_Selection::playButton)
     .field("Lock", &My_Selection::Lock)
     .field("BuyButton", &My_Selection::BuyButton)
     .field("LoadingPanel", &My_Selection::LoadingPanel)
     .field("insuficientCash", &My_Selection::insuficientCash)
     .field("leftButton", &My_Selection::leftButton)
     .field("rightButton", &My_Selection::rightButton)
     .field("GunList", &My_Selection::GunList)
     .field("GunsPrice", &My_Selection::GunsPrice)
     .field("Specifications", &My_Selection::Specifications)
     .field("NameofGun", &My_Selection::NameofGun)
     .field("loadingslider", &My_Selection::loadingslider)
     .field("loadcheck", &My_Selection::loadcheck)
     .field("loadingtext", &My_Selection::loadingtext)
     .field("Shop", &My_Selection::Shop)
     .field("GunPenal", &My_Selection::GunPenal)
     .field("Update_Check", &My_Selection::Update_Check)
     .field("source", &My_Selection::source)
     .field("mycamera", &My_Selection::mycamera)
     .field("camra_movecube", &My_Selection::camra_movecube)
     .field("Camercheck", &My_Selection::Camercheck)
     .field("Camercheck_", &My_Selection::Camercheck_)
     .field("Camercheck1", &My_Selection::Camercheck1)
     .field("Camercheck2", &My_Selection::Camercheck2)
     .field("Camercheck3", &My_Selection::Camercheck3)
     .field("Camercheck4", &My_Selection::Camercheck4)
     .field("Camercheck5", &My_Selection::Camercheck5)
     .field("Camercheck6", &My_Selection::Camercheck6)
     .field("Camercheck7", &My_Selection::Camercheck7)
     .field("Tractor1", &My_Selection::Tractor1)
     .field("Texure_My_Tractor1", &My_Selection::Texure_My_Tractor1)
     .method("NextVehicle", &My_Selection::NextVehicle)
     .method("PreviousVehicle", &My_Selection::PreviousVehicle)
     .method("SelectGun", &My_Selection::SelectGun)
     .method("Play", &My_Selection::Play)
     .method("ShowDialogs", &My_Selection::ShowDialogs)
     .method("gotomap", &My_Selection::gotomap)
     .method("Loading", &My_Selection::Loading)
     .method("BuyGuns", &My_Selection::BuyGuns)
     .method("nobuy", &My_Selection::nobuy)
     .method("Wait", &My_Selection::Wait)
     .method("rank", &My_Selection::rank)
     .method("resume", &My_Selection::resume)
     .method("Back", &My_Selection::Back)
     .method("Next_Tractor", &My_Selection::Next_Tractor)
     .method("Set_Gun_Values", &My_Selection::Set_Gun_Values)
     .method("Bact_To_MainMenu", &My_Selection::Bact_To_MainMenu);
}

// Maps a Flag to its bound bool; the array must follow the order of the enum. Flag_ drives camera
// 4, while NextVehicle's Flag0 to Flag3 and PreviousVehicle's Flag4 to Flag7 each drive cameras 0
// to 3, as kGlides lists.
bool& My_Selection::flag(Flag f) {
    bool* flags[kFlags] = {&Camercheck_, &Camercheck,  &Camercheck1, &Camercheck2, &Camercheck3,
                           &Camercheck4, &Camercheck5, &Camercheck6, &Camercheck7};
    return *flags[f];
}

// Found through the first model, so an empty GunList or an unset first entry yields null and
// callers leave the models as they are.
furrow::SceneObject* My_Selection::modelContainer() {
    furrow::SceneObject* first = arrays_.at(*this, "GunList", GunList, 0);
    return first ? first->parent() : nullptr;
}

// ---- lifecycle ----

void My_Selection::awake() { furrow::engine().settings().setInt(keys::vehicleOwned(1), 1); }

void My_Selection::start() {
    GameState::get().running<My_Selection>() = this;
    Update_Check = false;
    refreshCoins();
    furrow::AudioSystem::get().setListenerVolume(1.0f);
    // The glides and the bar advance by deltaTime, which follows the time scale, so a scale left
    // at zero would freeze both.
    furrow::engine().clock().timeScale = 1.0f;
    links::appControl().setKeepScreenAwake(true);
    source = object().getComponent<furrow::SoundEmitter>();
    if (auto* s = source.get()) {
        s->volume = 10.0f;
        s->apply();
    }
    isLocked = false;
    // The static survives scene loads: without this a return visit would show vehicle
    // vehicleindex while Play bought and started the one browsed last time.
    GameState::get().activeObjectIdx = vehicleindex;
    // update skips the ownership check until Update_Check is set, so without this call isLocked
    // would stay false and Play would start even a vehicle that is not owned.
    applyOwnership();
}

void My_Selection::refreshCoins() {
    if (auto* t = totalEarningTxt.get())
        t->text = coinText(furrow::engine().settings().getInt(Level_ManagerKeys::money));
}

// Ownership is numbered from 1, so index 8 reads number 9; an index outside 0 to 8, such as the -1
// an empty GunList gives, counts as locked.
void My_Selection::applyOwnership() {
    const int i = GameState::get().activeObjectIdx;
    isLocked = !(i >= 0 && i < kMaxVehicles && furrow::engine().settings().getInt(keys::vehicleOwned(i + 1)) == 1);
}

void My_Selection::update() {
    const float dt = furrow::engine().clock().deltaTime;
    // The camera covers this share of the remaining distance in a frame, about 0.083 at 60 frames
    // a second. The cap at 1 makes a frame of 0.2 seconds or longer land on the viewpoint instead
    // of overshooting it.
    const float glide = std::min(1.0f, kGlideRate * dt);
    for (int f = 0; f < kFlags; ++f) {
        if (!flag(static_cast<Flag>(f))) continue;
        const int k = kGlides[static_cast<std::size_t>(f)];
        furrow::SceneObject* camera = arrays_.at(*this, "mycamera", mycamera, k);
        furrow::SceneObject* viewpoint = arrays_.at(*this, "camra_movecube", camra_movecube, k);
        if (camera && viewpoint) camera->setPosition(camera->position() + (viewpoint->position() - camera->position()) * glide);
    }

    // The store is read and the lock controls are switched only on request, and the request is
    // dropped at the end of this method, so they are not redone every frame.
    if (Update_Check) {
        refreshCoins();
        applyOwnership();
        show(Lock, isLocked);
        show(BuyButton, isLocked);
        show(playButton, !isLocked);
    }

    furrow::ui::Slider* bar = loadingslider.get();
    if (loadcheck && bar) {
        bar->setValue(bar->value() + kBarRate * dt);
        if (auto* t = loadingtext.get()) t->text = std::to_string(std::lround(bar->value() * 100.0f)) + "%";
    }
    if (bar && bar->value() >= 1.0f) {
        loadcheck = false;
        Play();
    }
    Update_Check = false;
}

// ---- browsing ----

void My_Selection::applyCameraStep(const CameraStep& step) {
    for (auto& c : mycamera) show(c, false);
    furrow::SceneObject* camera = arrays_.at(*this, "mycamera", mycamera, step.camera);
    if (camera) camera->setActive(true);
    // Placing the camera at another viewpoint gives the glide its starting point: camera 1 put at
    // viewpoint 2 then moves to viewpoint 1. With -1 it goes on from where it stands.
    if (step.viewpoint >= 0) {
        furrow::SceneObject* viewpoint = arrays_.at(*this, "camra_movecube", camra_movecube, step.viewpoint);
        if (camera && viewpoint) camera->setPosition(viewpoint->position());
    }
    flag(step.set) = true;
    for (Flag f : step.cleared) flag(f) = false;
}

void My_Selection::NextVehicle() {
    const int o = vehicleindex;
    vehicleindex = o + 1;
    const int n = o + 1;
    if (o == 0) applyCameraStep({0, 4, Flag0, {Flag1, Flag2, Flag4, Flag5, Flag6, Flag7}});
    else if (n == 2) applyCameraStep({1, 2, Flag1, {Flag0, Flag2, Flag4, Flag5, Flag6, Flag7}});
    else if (n == 3) applyCameraStep({2, 3, Flag2, {Flag0, Flag1, Flag4, Flag5, Flag6, Flag7}});
    else if (n == 4) applyCameraStep({3, 4, Flag3, {Flag0, Flag1, Flag2, Flag4, Flag5, Flag6, Flag7}});

    GameState::get().activeObjectIdx = vehicleindex;
    Update_Check = true;
    setInteractable(leftButton, true);
    // With 5 models last is 4, so the step from 3 to 4 already disables the right button. Both
    // indices are clamped together so that the arrows and Play keep meaning the same vehicle.
    const int last = static_cast<int>(GunList.size()) - 1;
    if (vehicleindex >= last) {
        vehicleindex = GameState::get().activeObjectIdx = last;
        setInteractable(rightButton, false);
    }
    showVehicle(GameState::get().activeObjectIdx, vehicleindex);
}

void My_Selection::PreviousVehicle() {
    const int o = vehicleindex;
    vehicleindex = o - 1;
    const int n = o - 1;
    if (o == 1) applyCameraStep({4, 4, Flag_, {Flag0, Flag1, Flag2, Flag4, Flag5, Flag6, Flag7}});
    else if (n == 1) applyCameraStep({0, 4, Flag4, {Flag0, Flag1, Flag2, Flag5, Flag6, Flag7}});
    else if (n == 2) applyCameraStep({1, 0, Flag5, {Flag0, Flag1, Flag2, Flag4, Flag6, Flag7}});
    else if (n == 3) applyCameraStep({2, 1, Flag6, {Flag0, Flag1, Flag2, Flag4, Flag5, Flag7}});
    else if (n == 4) applyCameraStep({3, -1, Flag7, {Flag0, Flag1, Flag2, Flag4, Flag5, Flag6}});

    Update_Check = true;
    GameState::get().activeObjectIdx = vehicleindex;
    setInteractable(rightButton, true);
    // A step back from 0 gives -1, which matches no camera step and is brought back to 0 here.
    if (vehicleindex <= 0) {
        vehicleindex = GameState::get().activeObjectIdx = 0;
        setInteractable(leftButton, false);
    }
    showVehicle(GameState::get().activeObjectIdx, vehicleindex);
}

// Hiding the whole list first means an index with no entry leaves nothing visible rather than the
// previous item.
void My_Selection::showOnly(const std::vector<furrow::Ref<furrow::SceneObject>>& list, const char* array, int index) {
    for (auto& o : list) show(o, false);
    if (auto* o = arrays_.at(*this, array, list, index)) o->setActive(true);
}

// The index is stored under keys::Bike at every showing, before any purchase, so that key names
// the vehicle last looked at, owned or not.
void My_Selection::showVehicle(int index, int nameIndex) {
    showOnly(GunList, "GunList", index);
    showOnly(Specifications, "Specifications", index);
    if (const int* price = arrays_.value(*this, "GunsPrice", GunsPrice, index))
        if (auto* t = GunPrice.get()) t->text = coinText(*price);
    if (const std::string* name = arrays_.value(*this, "NameofGun", NameofGun, nameIndex))
        if (auto* t = GunNameText.get()) t->text = *name;
    furrow::engine().settings().setInt(keys::Bike, index);
    Update_Check = true;
}

void My_Selection::SelectGun(int id) {
    GameState::get().activeObjectIdx = id;
    // showVehicle always raises Update_Check, so the earlier value is kept and put back; a refresh
    // already asked for still happens.
    const bool pending = Update_Check;
    showVehicle(id, id);
    Update_Check = pending;   // the lock display follows at the next refresh only
}

// ---- playing and buying ----

void My_Selection::Play() {
    // isLocked dates from the last refresh, so after a purchase the vehicle can be started only
    // once update has run again.
    if (isLocked) {
        ShowDialogs();
        return;
    }
    show(LoadingPanel, true);
    // The stored number is the index plus 2, while ownership uses the index plus 1: vehicle 3 is
    // saved as 5 but owned under 4.
    furrow::engine().settings().setInt(keys::Gun, GameState::get().activeObjectIdx + 2);
    furrow::engine().loadScene("Mood_Selection");
}

void My_Selection::ShowDialogs() {
    const int i = GameState::get().activeObjectIdx;
    const int* price = arrays_.value(*this, "GunsPrice", GunsPrice, i);
    const int coins = furrow::engine().settings().getInt(Level_ManagerKeys::money);
    // The price pointer is tested here, and buyable comes first in the condition below, so a
    // missing price is never read. Coins equal to the price are enough, and a vehicle already
    // owned is not charged again.
    const bool buyable = i >= kBuyableFirst && i <= kBuyableLast && price;
    // The coins and the owned flag land together (one transaction) or not at all.
    const bool bought = buyable && coins >= *price && furrow::engine().settings().getInt(keys::vehicleOwned(i + 1)) == 0 &&
                        progress::buy(furrow::engine().settings(), keys::vehicleOwned(i + 1), *price);
    if (!bought) {
        show(Shop, false);
        if (auto* models = modelContainer()) models->setActive(false);
        show(GunPenal, true);
    }
    Update_Check = true;
}

void My_Selection::gotomap() { Loading(); }

// Play is not called here: update fills the bar and calls it at 1, where a locked vehicle still
// leads to ShowDialogs.
void My_Selection::Loading() {
    show(LoadingPanel, true);
    show(Shop, false);
    loadcheck = true;
}

void My_Selection::BuyGuns() {
    show(Shop, false);
    show(GunPenal, true);
}

void My_Selection::nobuy() {
    show(Shop, true);
    if (auto* models = modelContainer()) models->setActive(true);
    show(GunPenal, false);
}

void My_Selection::Wait() { show(insuficientCash, false); }
void My_Selection::rank() { show(Shop, false); }
void My_Selection::resume() { show(Shop, true); }
void My_Selection::Back() { furrow::engine().loadScene("MainMenu"); }

void My_Selection::Next_Tractor(int tractor_index) {
    if (tractor_index < 0 || tractor_index > 4) return;
    if (auto* texture = arrays_.value(*this, "Texure_My_Tractor1", Texure_My_Tractor1, tractor_index))
        if (Tractor1) Tractor1->setMainTexture(*texture);
    // Paints are looks only and cost nothing, so a paint leaves Play as the vehicle has
    // it (hiding it left Back as the only way out).
    show(playButton, !isLocked);
}

// Marks vehicles 0 to 4 as owned without taking coins. Update_Check is not set, so isLocked and
// the lock controls follow at the next refresh.
void My_Selection::Set_Gun_Values() {
    for (int n = 1; n <= 5; ++n) furrow::engine().settings().setInt(keys::vehicleOwned(n), 1);
}

void My_Selection::Bact_To_MainMenu() {
    show(LoadingPanel, true);
    furrow::engine().loadScene("MainMenu");
}

}  // namespace game
