#pragma once
// Tractor_Tutorial_Script: asks for the required machine, then shows the field task.
// It gives no score and never ends the level.
#include "game/levels/ObjectiveScript.h"

namespace game {

class Tractor_Tutorial_Script : public ObjectiveScript {
public:
    static constexpr const char* kTypeName = "Tractor_Tutorial_Script";
    static void bind(furrow::Binder<Tractor_Tutorial_Script>& b);

    static constexpr const char* FetchMessage = "Go And Attached the Required Machinery Part";

    void start() override;
    void update() override;
};

}  // namespace game
