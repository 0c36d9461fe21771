#pragma once
// L7_Script: harvest the corn, fetch the trolley, then reach two zones. Each objective
// raises the score by ObjectiveScore; its progress bar shows the corn field (the corn
// harvester's trigger shows it through the running instance).
#include "game/levels/ObjectiveScript.h"
#include "platform/ui/Slider.h"

namespace game {

class L7_Script : public ObjectiveScript {
public:
    static constexpr const char* kTypeName = "L7_Script";
    static void bind(furrow::Binder<L7_Script>& b);

    static constexpr float FieldThreshold = 70.0f;   // percent
    static constexpr int ObjectiveScore = 100;
    static constexpr int LevelEndScore = 200;
    static constexpr int TrolleyTool = 5;            // playerTools index of the loose trolley

    // The field progress bar, 0 to 100; hidden until a farming trigger shows it.
    furrow::Ref<furrow::ui::Slider> Progress_Slider;
    std::vector<furrow::Ref<furrow::SceneObject>> Button_front;
    // The next HUD slot used at start-up.
    int count = 0;

    void start() override;
    void onDestroy() override;
    void update() override;
};

}  // namespace game
