#pragma once
// The gameplay HUD: objective message slots, progress counters ("03/10"), the machine
// indicators, the vehicle-choice icon, the damage tint, the letterbox bars and a
// switch that hides the whole HUD by transparency.
//
// Every slot animates through its animator's bool "Animate": true plays it in, false
// out. Message and counter changes land one second of scaled time after the request,
// so they stand still while the game is paused. An index outside banners, counter,
// vehicleSelection or vehicleSprites logs a warning naming the array and the index and
// leaves that part alone.
#include <string>
#include <vector>

#include "platform/anim/StateAnimator.h"
#include "platform/runtime/Engine.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace game {

class vHUDController : public furrow::Behaviour {
public:
    static constexpr const char* kTypeName = "vHUDController";
    static void bind(furrow::Binder<vHUDController>& b);

    struct Message {
        static constexpr const char* kTypeName = "Message";
        static void bind(furrow::Binder<Message>& b);

        furrow::Ref<furrow::ui::Image> img;
        furrow::Ref<furrow::ui::Text> msg;
        furrow::Ref<furrow::StateAnimator> anim;
        bool used = false;   // currently shown
    };

    furrow::Ref<furrow::ui::Image> damageImage;
    float flashSpeed = 5.0f;   // per second of scaled time, as a lerp factor
    furrow::Color flashColour{1.0f, 0.0f, 0.0f, 0.1f};
    bool damaged = false;      // a hit waits for the next flash step
    // 0 the main slot, 1 the secondary one.
    std::vector<Message> banners;
    std::vector<Message> counter;
    furrow::Ref<furrow::StateAnimator> cinematicsBorder;
    // Carries an Image that shows the chosen vehicle's sprite.
    furrow::Ref<furrow::SceneObject> changeVehicle;
    std::vector<furrow::Ref<furrow::SceneObject>> vehicleSelection;
    std::vector<std::string> vehicleSprites;   // sprite asset paths
    furrow::Ref<furrow::SceneObject> machineReady;
    furrow::Ref<furrow::SceneObject> machineMounted;
    furrow::Ref<furrow::ui::CanvasGroup> hudCanvasGroup;

    // The scene's HUD; refreshed from the running scene when empty or destroyed. Null
    // when no active, enabled HUD is in the scene.
    static vHUDController* instance();

    void start() override;

    // A slot in use first reads "DONE" and animates out, with every counter; msg comes
    // in one second later. Of several requests pending for a slot, the last one made
    // is what the slot shows, whichever order their waits end in.
    void SetMessage(std::string msg, int index);
    void ClearMessage(int index);
    // id is not read. show false clears the slot; true shows count/totalCount, and a
    // count that reached its total animates out one second later.
    void ShowCount(int id, int count, int totalCount, int index, bool show);
    // Animates the slot out unless it has been taken again meanwhile.
    void ClearCount(int index);
    void ClearAll_Count();
    void MachineReady(bool isReady);
    void MachineMounted(bool isMounted);
    void VehicleSelection_Pressed(int j);
    void EnableDamageSprite();
    // One step of the tint: a pending hit sets flashColour, otherwise the tint fades
    // toward transparent black. Meant to run once per frame.
    void ShowDamageSprite();
    void StartCinematics();
    void EndCinematics();
    void Disable_Hud();
    void Enable_Hud();

private:
    furrow::Routine ShowMessageAfterDelay(std::string msg, int index, unsigned request);
    furrow::Routine RunCounter(int count, int totalCount, int index);
    Message* slot(std::vector<Message>& slots, const char* array, int index);

    std::vector<unsigned> lastRequest_;   // per banner slot
};

}  // namespace game
