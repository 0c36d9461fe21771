#pragma once
// What a trolley (or a truck's bed) carries, shown on it: the element of loads named
// like the cargo is shown, the others hidden; nothing shows while it is empty. The
// hitched trolley and the loose one each carry one, and the load moves with the
// trolley when it is dropped or hitched again.
#include <string>
#include <vector>

#include "platform/runtime/Engine.h"

namespace game {

class TrolleyLoad : public furrow::Behaviour {
public:
    static constexpr const char* kTypeName = "TrolleyLoad";
    static void bind(furrow::Binder<TrolleyLoad>& b);

    // One object per kind of cargo, named after it ("Animals", "Grain").
    std::vector<furrow::Ref<furrow::SceneObject>> loads;
    std::string cargo;   // empty: nothing on board

    void awake() override;

    // A kind that no element of loads is named after is kept as the cargo, with a
    // warning naming it, and shows nothing.
    void Load(std::string kind);
    void Unload();

    // The load of what a vehicle hauls: on its hitched trolley, else on the vehicle.
    static TrolleyLoad* of(furrow::SceneObject& vehicle);
    // Moves the cargo from one trolley's load to the other's; either may be null.
    static void handOver(furrow::SceneObject* from, furrow::SceneObject* to);

private:
    void show();
};

}  // namespace game
