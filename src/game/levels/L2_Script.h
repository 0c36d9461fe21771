#pragma once
// L2_Script: fetch the trolley, then reach a zone. With NextCheck set, reaching the
// zone shows that object instead of ending the level: it carries the rest.
#include "game/levels/ObjectiveScript.h"

namespace game {

class L2_Script : public ObjectiveScript {
public:
    static constexpr const char* kTypeName = "L2_Script";
    static void bind(furrow::Binder<L2_Script>& b);

    static constexpr int LevelEndScore = 200;

    furrow::Ref<furrow::SceneObject> NextCheck;

    static inline furrow::Ref<L2_Script> instance;

    void start() override;
    void update() override;
};

}  // namespace game
