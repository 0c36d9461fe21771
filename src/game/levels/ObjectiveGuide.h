#pragma once
// What the player should head for next, read from what the level shows, for the
// direction arrow over the vehicle and the direction pod. In order of preference:
//  1. the checkpoint chain's next point (DirectionalArrow::target), while it stands;
//  2. a loose machine showing its attention effect, or named by a HUD message or the
//     objective banner, that the vehicle does not carry;
//  3. a field short of fieldEnough that the carried machine (or the harvester) works;
//  4. an open zone or tagged event place that takes this vehicle (the nearest), or the
//     machine it asks for when the vehicle lacks it; else the level's marker;
//  5. a loose machine that works a field short of fieldEnough, else one that a zone
//     still hidden in a shown level asks for (a script shows it once that is carried).
// A scene without objectives (the open farm) sets focus instead: while it is set and
// active it wins over all of the above (a field is aimed at as in 3).
// The scene is looked over a few times a second, and at once on the first frame the
// game runs (after the scripts' updates of that frame), so the arrow is right from the
// first unpaused frame. A field is aimed at
// the middle of its untouched tiles.
#include <string>

#include <glm/glm.hpp>

#include "platform/runtime/Engine.h"

namespace game {

class TargetPod;

class ObjectiveGuide : public furrow::Behaviour {
public:
    static constexpr const char* kTypeName = "ObjectiveGuide";
    static void bind(furrow::Binder<ObjectiveGuide>& b);

    float lookInterval = 0.2f;            // seconds of real time between looks
    // Percent past which a field counts as worked: the field objectives' winning share.
    float fieldEnough = 71.2f;
    furrow::Ref<TargetPod> pod;           // optional: faces the same target
    // Optional: moved to aimPoint on every look and handed to the pod as its target, so
    // the pod faces the point the arrow does (a field's untouched middle, not its corner).
    furrow::Ref<furrow::SceneObject> aim;
    furrow::Ref<furrow::SceneObject> focus;   // set by the scene's own task list

    // The object of the current objective and where to aim at it; empty when nothing is open.
    furrow::Ref<furrow::SceneObject> target;
    glm::vec3 aimPoint{0.0f};
    std::string reason;                   // "checkpoint", "machine", "field", "zone", "marker"

    void start() override;
    // After the level scripts' updates, so a zone a script opens this frame is seen.
    void lateUpdate() override;
    void onDisable() override;

    // Looks at the scene now (the update does it on its own schedule).
    void Refresh();

    // The first machine type a text names ("hitch the trolley"), or -1.
    static int machineNamedIn(const std::string& text);

private:
    double nextLook_ = 0.0;
    bool wasRunning_ = false;
};

}  // namespace game
