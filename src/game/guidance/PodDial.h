#pragma once
// The direction pod on the HUD: the pod itself (a TargetPod on a scene object) is kept
// at the driven vehicle, so it faces its target from there; the dial shows that heading
// as a bead on a ring around the vehicle's icon, turned into the view of the camera
// (top of the ring: straight ahead on screen, right: to the right). The bead is hidden
// while the pod has no target or the vehicle stands on it.
//
// Runs in late update: the pod turned in this frame's update from where the vehicle
// was a frame ago, a lag of one frame's drive.
#include "platform/runtime/Engine.h"

namespace furrow::ui {
class WidgetRect;
}

namespace game {

class TargetPod;

class PodDial : public furrow::Behaviour {
public:
    static constexpr const char* kTypeName = "PodDial";
    static void bind(furrow::Binder<PodDial>& b);

    furrow::Ref<TargetPod> pod;
    furrow::Ref<furrow::SceneObject> view;     // the camera the player looks through
    furrow::Ref<furrow::ui::WidgetRect> bead;  // placed on the ring, about its parent's centre
    float radius = 52.0f;                      // canvas units from the centre to the bead

    // Degrees clockwise from the top of the ring at which the bead stands; valid while
    // the bead is shown.
    float bearing = 0.0f;

    void lateUpdate() override;
};

}  // namespace game
