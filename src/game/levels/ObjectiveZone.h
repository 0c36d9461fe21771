#pragma once
// What the two objective zones share: the shared marker that stands on the zone
// enabled last, the done flag, and reaching the zone (done, zone and marker hidden).
#include "platform/runtime/Engine.h"

namespace game {

class ObjectiveZone : public furrow::Behaviour {
public:
    // The level manager's marker, taken when the zone is enabled.
    furrow::Ref<furrow::SceneObject> Elemental;
    // Reaching the zone also tells the level manager (DisableDirectionalArrow).
    bool HasDirection = true;
    bool done = false;

    void onEnable() override;

    // Marks the zone reached and hides it, without a vehicle.
    void Check_Completed();

protected:
    template <class T, class F>
    static void bindShared(furrow::Binder<T>& b, const char* name, F ObjectiveZone::*member) {
        b.field(name, static_cast<F T::*>(member));
    }
    template <class T>
    static void bindCheckCompleted(furrow::Binder<T>& b) {
        b.method("Check_Completed", static_cast<void (T::*)()>(&ObjectiveZone::Check_Completed));
    }

    // Open: not yet done and the zone object active in the scene.
    bool open() const { return !done && object().activeInScene(); }
    void reach();
};

}  // namespace game
