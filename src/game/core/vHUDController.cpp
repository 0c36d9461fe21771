/*
 * Runs the gameplay HUD: other code calls in with a slot index or a switch, and the change goes to
 * the bound texts, images and animators. Banner and counter changes run as routines that wait
 * before they finish, so the used flags and the request numbers in lastRequest_ decide whether a
 * waiting routine may still act. References are tested before use, so a HUD with some parts unset
 * still runs the rest.
 */
#include "game/core/vHUDController.h"

#include <algorithm>

#include "game/core/GameState.h"
#include "game/core/Level_Manager.h"
#include "platform/ui/NumberFormat.h"

namespace game {

namespace {

constexpr const char* kAnimate = "Animate";
constexpr double kSlotDelay = 1.0;   // scaled seconds before a slot changes

void setText(const vHUDController::Message& m, const std::string& text) {
    if (auto* t = m.msg.get()) t->text = text;
}

void animate(const vHUDController::Message& m, bool in) {
    if (auto* a = m.anim.get()) a->setBool(kAnimate, in);
}

void show(const furrow::Ref<furrow::SceneObject>& o, bool on) {
    if (auto* p = o.get()) p->setActive(on);
}

}  // namespace

void vHUDController::Message::bind(furrow::Binder<Message>& b) {
    b.field("img", &Message::img)
     .field("msg", &Message::msg)
     .field("anim", &Message::anim)
     .field("used", &Message::used);
}

void vHUDController::bind(furrow::Binder<vHUDController>& b) {
    b.field("damageImage", &vHUDController::damageImage)
     .field("flashSpeed", &vHUDController::flashSpeed)
     .field("flashColour", &vHUDController::flashColour)
     .field("damaged", &vHUDController::damaged)
     .field("banners", &vHUDController::banners)
     .field("counter", &vHUDController::counter)
     .field("cinematicsBorder", &vHUDController::cinematicsBorder)
     .field("changeVehicle", &vHUDController::changeVehicle)
     .field("vehicleSelection", &vHUDController::vehicleSelection)
     .field("vehicleSprites", &vHUDController::vehicleSprites)
     .field("machineReady", &vHUDController::machineReady)
     .field("machineMounted", &vHUDController::machineMounted)
     .field("hudCanvasGroup", &vHUDController::hudCanvasGroup)
     .method("ClearMessage", &vHUDController::ClearMessage)
     .method("ClearCount", &vHUDController::ClearCount)
     .method("ClearAll_Count", &vHUDController::ClearAll_Count)
     .method("MachineReady", &vHUDController::MachineReady)
     .method("MachineMounted", &vHUDController::MachineMounted)
     .method("VehicleSelection_Pressed", &vHUDController::VehicleSelection_Pressed)
     .method("EnableDamageSprite", &vHUDController::EnableDamageSprite)
     .method("ShowDamageSprite", &vHUDController::ShowDamageSprite)
     .method("StartCinematics", &vHUDController::StartCinematics)
     .method("EndCinematics", &vHUDController::EndCinematics)
     .method("Disable_Hud", &vHUDController::Disable_Hud)
     .method("Enable_Hud", &vHUDController::Enable_Hud);
}

vHUDController* vHUDController::instance() { return GameState::findRunning<vHUDController>(); }

// The pointer leads into the vector itself and is good only while that vector keeps its storage,
// which is why the routines call this again after a wait instead of keeping the old pointer.
vHUDController::Message* vHUDController::slot(std::vector<Message>& slots, const char* array, int index) {
    if (index >= 0 && index < static_cast<int>(slots.size())) return &slots[static_cast<std::size_t>(index)];
    furrow::log::warn("vHUDController on ", object().path(), ": index ", index, " is outside ", array, " (",
                      slots.size(), " entries)");
    return nullptr;
}

void vHUDController::start() {
    // The vehicle-choice icon shows the vehicle the level gives the player, not always
    // the first: a truck level showed a tractor.
    int driven = 0;
    // Without a manager, a player or a match in playerVehicles, driven stays 0 and the first
    // vehicle is shown. The position found is used directly as the index into vehicleSelection and
    // vehicleSprites, so the lists must share one order.
    if (Level_Manager* manager = Level_Manager::instance(); manager && manager->player) {
        const auto& vehicles = manager->playerVehicles;
        for (std::size_t i = 0; i < vehicles.size(); ++i)
            if (vehicles[i].get() == manager->player.get()) driven = static_cast<int>(i);
    }
    VehicleSelection_Pressed(driven);
}

void vHUDController::SetMessage(std::string msg, int index) {
    Message* m = slot(banners, "banners", index);
    if (!m) return;
    // The flag is set only when a message has come in, so a request still waiting is not cleared
    // here; the request number below supersedes it.
    if (m->used) {
        ClearAll_Count();
        ClearMessage(index);
    }
    // The slot check above has ruled out a negative index, so the cast is sound. The list grows on
    // demand, and new entries start at 0, which makes a slot's first request number 1.
    if (lastRequest_.size() <= static_cast<std::size_t>(index)) lastRequest_.resize(static_cast<std::size_t>(index) + 1, 0);
    // Two requests within a second get, say, 1 and 2; when the first wakes it finds 2 stored and
    // ends without touching the slot.
    startRoutine(ShowMessageAfterDelay(std::move(msg), index, ++lastRequest_[static_cast<std::size_t>(index)]));
}

furrow::Routine vHUDController::ShowMessageAfterDelay(std::string msg, int index, unsigned request) {
    co_await furrow::wait::Seconds(kSlotDelay);
    // A later request for the slot stands; this one is out of date.
    if (lastRequest_[static_cast<std::size_t>(index)] != request) co_return;
    // The array is scene data and may have been replaced during the wait.
    Message* m = slot(banners, "banners", index);
    if (!m) co_return;
    setText(*m, msg);
    animate(*m, true);
    m->used = true;
}

// Leaves lastRequest_ alone, so a message still waiting for this slot comes in after the clear.
void vHUDController::ClearMessage(int index) {
    Message* m = slot(banners, "banners", index);
    if (!m) return;
    setText(*m, "DONE");
    animate(*m, false);
    m->used = false;
}

void vHUDController::ShowCount(int id, int count, int totalCount, int index, bool show) {
    Message* m = slot(counter, "counter", index);
    if (!m) return;
    if (!show) {
        if (m->used) {
            // Must come before ClearCount, which leaves a slot alone while it is marked used.
            m->used = false;
            ClearCount(index);
        }
        return;
    }
    startRoutine(RunCounter(count, totalCount, index));
}

furrow::Routine vHUDController::RunCounter(int count, int totalCount, int index) {
    Message* m = slot(counter, "counter", index);
    if (!m) co_return;
    // Only a closed slot is opened and waited for; on a slot already in use the new figures are
    // written straight away.
    if (!m->used) {
        // The animator's object is activated before its bool is set, as it may be inactive in the
        // scene.
        if (auto* a = m->anim.get()) a->object().setActive(true);
        animate(*m, true);
        m->used = true;
        co_await furrow::wait::Seconds(kSlotDelay);
        if (!(m = slot(counter, "counter", index))) co_return;
    }
    setText(*m, furrow::ui::formatNumber(count, "00") + "/" + furrow::ui::formatNumber(totalCount, "00"));
    // A slot no longer in use was cleared during the wait or is already closing, so it is not
    // closed a second time.
    if (count < totalCount || !m->used) co_return;
    // Released before the wait: if ShowCount takes the slot again within that second, used is true
    // once more and ClearCount leaves the new count on screen.
    m->used = false;
    co_await furrow::wait::Seconds(kSlotDelay);
    ClearCount(index);
}

void vHUDController::ClearCount(int index) {
    Message* m = slot(counter, "counter", index);
    if (m && !m->used) animate(*m, false);
}

void vHUDController::ClearAll_Count() {
    for (auto& m : counter) {
        // A finished counter in its last second is already marked unused and is skipped here; its
        // own routine animates it out.
        if (!m.used) continue;
        animate(m, false);
        m.used = false;
    }
}

void vHUDController::MachineReady(bool isReady) { show(machineReady, isReady); }

void vHUDController::MachineMounted(bool isMounted) { show(machineMounted, isMounted); }

void vHUDController::VehicleSelection_Pressed(int j) {
    if (j < 0 || j >= static_cast<int>(vehicleSelection.size()))
        furrow::log::warn("vHUDController on ", object().path(), ": index ", j, " is outside vehicleSelection (",
                          vehicleSelection.size(), " entries)");
    // Switches on entry j and switches off the others: with four entries and j = 2, entries 0, 1
    // and 3 go off.
    for (std::size_t i = 0; i < vehicleSelection.size(); ++i) show(vehicleSelection[i], static_cast<int>(i) == j);

    // Checked apart from vehicleSelection because the two lists are filled separately and may
    // differ in length.
    if (j < 0 || j >= static_cast<int>(vehicleSprites.size())) {
        furrow::log::warn("vHUDController on ", object().path(), ": index ", j, " is outside vehicleSprites (",
                          vehicleSprites.size(), " entries)");
        return;
    }
    if (auto* o = changeVehicle.get())
        if (auto* image = o->getComponent<furrow::ui::Image>()) image->sprite = vehicleSprites[static_cast<std::size_t>(j)];
}

void vHUDController::EnableDamageSprite() {
    if (auto* image = damageImage.get()) image->setEnabled(true);
    // Only a request: the colour changes at the next ShowDamageSprite, so several hits before that
    // step give one flash.
    damaged = true;
}

void vHUDController::ShowDamageSprite() {
    auto* image = damageImage.get();
    if (!image) return;
    if (damaged) {
        damaged = false;
        image->color = flashColour;
        return;
    }
    // With flashSpeed 5, a 0.02 s frame gives t = 0.1 and takes an alpha of 0.1 to 0.09. The clamp
    // matters on long frames: 0.3 s would give 1.5 and push the colour below zero.
    const float t = std::clamp(flashSpeed * furrow::engine().clock().deltaTime, 0.0f, 1.0f);
    auto& c = image->color;
    // A lerp toward zero in every channel; each step removes a share of what is left, so the fade
    // slows as it nears the end. At a time scale of 0 the tint stands still.
    c = {c.r - c.r * t, c.g - c.g * t, c.b - c.b * t, c.a - c.a * t};
}

void vHUDController::StartCinematics() {
    if (auto* a = cinematicsBorder.get()) a->setBool(kAnimate, true);
}

void vHUDController::EndCinematics() {
    if (auto* a = cinematicsBorder.get()) a->setBool(kAnimate, false);
}

// Only the alpha changes; the HUD's objects stay active, so counters and messages keep updating
// while hidden and show their current state when Enable_Hud restores it.
void vHUDController::Disable_Hud() {
    if (auto* g = hudCanvasGroup.get()) g->alpha = 0.0f;
}

void vHUDController::Enable_Hud() {
    if (auto* g = hudCanvasGroup.get()) g->alpha = 1.0f;
}

}  // namespace game
