#pragma once
// L2_Script: fetch the trolley, then reach a zone. With NextCheck set, reaching the
// zone shows that object instead of ending the level: it carries the rest. Text 0 is
// shown at start; texts 1 and 2, where the level gives them, once the trolley is
// hitched and once the zone is reached.
#include "game/levels/ObjectiveScript.h"

namespace game {

class L2_Script : public ObjectiveScript {
public:
    static constexpr const char* kTypeName = "L2_Script";
    static void bind(furrow::Binder<L2_Script>& b);

    static constexpr int LevelEndScore = 200;

    furrow::Ref<furrow::SceneObject> NextCheck;

    void start() override;
    void update() override;

private:
    void showStep(int textIndex);
};

}  // namespace game
