#pragma once
// L10_Script: fetch the trolley, then reach two zones. Its arrows are shown by the
// zones (DetectTriggerTag) as they are reached, through the running instance.
#include "game/levels/ObjectiveScript.h"

namespace game {

class L10_Script : public ObjectiveScript {
public:
    static constexpr const char* kTypeName = "L10_Script";
    static void bind(furrow::Binder<L10_Script>& b);

    static constexpr int ObjectiveScore = 100;
    static constexpr int LevelEndScore = 200;

    std::vector<furrow::Ref<furrow::SceneObject>> Button_front;

    void start() override;
    void update() override;
};

}  // namespace game
