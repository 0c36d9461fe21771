#pragma once
// Tutorial_Script: four hint steps beside a field objective. The hints advance one
// per frame, in order (the "open" parameter of the animator on Activities[0], the
// driven vehicle's machine hitched, then switched on, the zone on Activities[4]); the
// field objective is tested every frame whatever the hints say, and alone ends the
// level. The wheat harvester's trigger shows the progress bar through the instance.
#include "game/levels/ObjectiveScript.h"
#include "platform/ui/Slider.h"

namespace game {

class Tutorial_Script : public ObjectiveScript {
public:
    static constexpr const char* kTypeName = "Tutorial_Script";
    static void bind(furrow::Binder<Tutorial_Script>& b);

    static constexpr float FieldThreshold = 71.0f;   // percent
    static constexpr int StepScore = 100;
    static constexpr int LevelEndScore = 500;
    static constexpr int HintSteps = 4;
    static constexpr int FieldObjective = 4;         // index of its flag in Objectives

    std::vector<furrow::Ref<furrow::SceneObject>> Button_front;
    // Controls whose image widget is enabled at start-up and again at step 2.
    std::vector<furrow::Ref<furrow::SceneObject>> controls_off;
    // The wheat field's progress bar, 0 to 100; hidden until a farming trigger shows it.
    furrow::Ref<furrow::ui::Slider> Progress_Slider;

    void start() override;
    void onDestroy() override;
    void update() override;

private:
    void enableControls();
    bool stepHolds(int step);
    void stepActions(int step);
};

}  // namespace game
