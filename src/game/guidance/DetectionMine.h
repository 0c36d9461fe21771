#pragma once
// The on-screen button hint: makes one touch button pulse (its GrowAndShrink) to show
// which control to press next, and opens or closes the info panel through the
// animator parameter "Animate".
//
// A scene singleton through m_instance, set at its first start (a second instance
// leaves the first in place) and cleared when that instance is disabled; a disabled
// and re-enabled instance does not register again. Only one pulse is tracked: a new
// StartBlinking forgets the previous button, so a later stop reaches only the newest.
//
// Code elsewhere goes through the static forms (startBlinking, stopBlinking,
// buttonClicked): with no instance they do nothing but write a debug line.
#include <vector>

#include "platform/runtime/Engine.h"

namespace furrow {
class StateAnimator;
}

namespace game {

class GrowAndShrink;

class DetectionMine : public furrow::Behaviour {
public:
    static constexpr const char* kTypeName = "DetectionMine";
    static void bind(furrow::Binder<DetectionMine>& b);

    std::vector<furrow::Ref<furrow::SceneObject>> m_Buttons;   // callers use 0 and 1
    std::vector<furrow::Ref<furrow::SceneObject>> Arrow_Pos;   // passed along, not read
    furrow::Ref<GrowAndShrink> m_Effect;                       // the pulse started last
    furrow::Ref<furrow::StateAnimator> Info;

    // Pos is not read. Ob needs a GrowAndShrink; its animator, if any, is disabled so
    // that it cannot override the scale. Ob is hidden and shown again, which restarts
    // the pulse from the button's current scale.
    void StartBlinking(furrow::SceneObject* Ob, furrow::SceneObject* Pos);
    void StartBlinking(furrow::SceneObject* Ob);
    // Ob is not read: the pulse started last stops, whichever button it is on.
    void StopBlinking(furrow::SceneObject* Ob);
    void ButtonCLicked();
    void OnInfoClick();
    void OnInfoClickexit();

    static void startBlinking(furrow::SceneObject* Ob, furrow::SceneObject* Pos);
    static void stopBlinking(furrow::SceneObject* Ob);
    static void buttonClicked();

    void start() override;
    void onDisable() override;

private:
    void stopEffect(const char* call);
    void setInfo(bool open);
};

}  // namespace game
