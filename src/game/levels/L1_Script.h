#pragma once
// L1_Script: fetch a machine, then work the fields. Its progress bar shows the field
// work of every machine but the harvesters (the farming triggers show it through the
// script, which offers it to the farming triggers at its start).
//
// Objectives: 0 the current vehicle carries _machineType; 1 the field test at
// FieldThreshold. Score is set to 100 at each; the level ends with LevelEndScore.
#include "game/levels/ObjectiveScript.h"
#include "platform/ui/Slider.h"

namespace game {

class L1_Script : public ObjectiveScript {
public:
    static constexpr const char* kTypeName = "L1_Script";
    static void bind(furrow::Binder<L1_Script>& b);

    static constexpr float FieldThreshold = 71.2f;   // percent
    static constexpr int ObjectiveScore = 100;
    static constexpr int LevelEndScore = 500;

    // The field progress bar, 0 to 100; hidden until a farming trigger shows it.
    furrow::Ref<furrow::ui::Slider> Progress_Slider;
    std::vector<furrow::Ref<furrow::SceneObject>> Buttons_Front;

    void start() override;
    void onDestroy() override;
    void update() override;
};

}  // namespace game
