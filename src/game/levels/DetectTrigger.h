#pragma once
// DetectTrigger: an objective zone reached by any collider tagged "Player".
#include "game/levels/ObjectiveZone.h"

namespace game {

class DetectTrigger : public ObjectiveZone {
public:
    static constexpr const char* kTypeName = "DetectTrigger";
    static void bind(furrow::Binder<DetectTrigger>& b);

    void onTriggerEnter(furrow::Collider& other) override;
};

}  // namespace game
