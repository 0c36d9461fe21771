#pragma once
// The vehicle showroom of "Selection_Scene": one vehicle shown at a time with its
// name, price and specification panel, showroom cameras gliding between viewpoints
// as the player steps, a lock and buy control on vehicles not owned, buying with
// coins, five paint textures for the tractor, and the way on to "Mood_Selection",
// optionally behind a ten-second progress bar.
//
// Vehicle i (from 0, at most 9) is owned when "Gun<i+1>" holds exactly 1. GunList,
// GunsPrice, Specifications and NameofGun are parallel, one entry per vehicle; the
// cameras, viewpoints and textures need indices 0 to 4. A missing entry is reported
// once (array and index) and the rest of the step still applies.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "game/frontend/SceneArrays.h"
#include "platform/runtime/Engine.h"

namespace furrow {
class Material;
class SoundEmitter;
class Texture;
namespace ui {
class Button;
class Slider;
class Text;
}  // namespace ui
}  // namespace furrow

namespace game {

class My_Selection : public furrow::Behaviour {
public:
    static constexpr const char* kTypeName = "My_Selection";
    static void bind(furrow::Binder<My_Selection>& b);

    static constexpr float kGlideRate = 5.0f;     // per second, as a blend factor
    static constexpr float kBarRate = 0.1f;       // bar share per scaled second
    static constexpr int kMaxVehicles = 9;
    static constexpr int kBuyableFirst = 1, kBuyableLast = 6;

    furrow::Ref<furrow::ui::Text> totalEarningTxt;
    furrow::Ref<furrow::ui::Text> GunPrice;
    furrow::Ref<furrow::ui::Text> GunNameText;
    furrow::Ref<furrow::SceneObject> playButton;
    furrow::Ref<furrow::SceneObject> Lock;
    furrow::Ref<furrow::SceneObject> BuyButton;
    furrow::Ref<furrow::SceneObject> LoadingPanel;
    furrow::Ref<furrow::SceneObject> insuficientCash;
    furrow::Ref<furrow::ui::Button> leftButton;
    furrow::Ref<furrow::ui::Button> rightButton;
    // The vehicle models; their common parent is the model container.
    std::vector<furrow::Ref<furrow::SceneObject>> GunList;
    std::vector<int> GunsPrice;   // coins
    std::vector<furrow::Ref<furrow::SceneObject>> Specifications;
    std::vector<std::string> NameofGun;
    furrow::Ref<furrow::ui::Slider> loadingslider;   // 0..1
    bool loadcheck = false;
    furrow::Ref<furrow::ui::Text> loadingtext;
    furrow::Ref<furrow::SceneObject> Shop;
    furrow::Ref<furrow::SceneObject> GunPenal;
    // Asks the next frame to refresh the coins and the lock display.
    bool Update_Check = false;
    furrow::Ref<furrow::SoundEmitter> source;
    std::vector<furrow::Ref<furrow::SceneObject>> mycamera;        // indices 0..4
    std::vector<furrow::Ref<furrow::SceneObject>> camra_movecube;  // indices 0..4
    // While set, mycamera[k] glides to camra_movecube[k] (k in kGlides).
    bool Camercheck = false, Camercheck_ = false, Camercheck1 = false, Camercheck2 = false, Camercheck3 = false,
         Camercheck4 = false, Camercheck5 = false, Camercheck6 = false, Camercheck7 = false;
    std::shared_ptr<furrow::Material> Tractor1;
    std::vector<std::shared_ptr<furrow::Texture>> Texure_My_Tractor1;   // indices 0..4

    bool locked() const { return isLocked; }
    int browsed() const { return vehicleindex; }

    void awake() override;
    void start() override;
    void update() override;

    void NextVehicle();
    void PreviousVehicle();
    void SelectGun(int id);
    // Starts with the shown vehicle, or tries to buy it when it is locked.
    void Play();
    // Buys the shown vehicle (1 to 6 only) when the coins suffice and it is not owned;
    // otherwise shows GunPenal instead of the showroom. Never takes coins for nothing.
    void ShowDialogs();
    void gotomap();
    void Loading();
    void BuyGuns();
    void nobuy();
    void Wait();
    void rank();
    void resume();
    void Back();
    void Next_Tractor(int tractor_index);
    void Set_Gun_Values();
    void Bact_To_MainMenu();

private:
    enum Flag { Flag_, Flag0, Flag1, Flag2, Flag3, Flag4, Flag5, Flag6, Flag7, kFlags };
    struct CameraStep {
        int camera;      // mycamera index shown
        int viewpoint;   // camra_movecube index it is placed at, or -1
        Flag set;
        std::vector<Flag> cleared;
    };
    bool& flag(Flag f);
    void applyCameraStep(const CameraStep& step);
    void applyOwnership();
    void refreshCoins();
    void showOnly(const std::vector<furrow::Ref<furrow::SceneObject>>& list, const char* array, int index);
    void showVehicle(int index, int nameIndex);
    furrow::SceneObject* modelContainer();

    bool isLocked = false;
    int vehicleindex = 0;
    SceneArrays arrays_;
};

}  // namespace game
