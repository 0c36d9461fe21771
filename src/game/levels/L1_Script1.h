#pragma once
// L1_Script1: L1_Script without the progress bar and the hint objects; it writes the
// wheat field's progress to the error log every frame and "Level Complete Called"
// before the level end.
#include "game/levels/ObjectiveScript.h"

namespace game {

class L1_Script1 : public ObjectiveScript {
public:
    static constexpr const char* kTypeName = "L1_Script1";
    static void bind(furrow::Binder<L1_Script1>& b);

    static constexpr float FieldThreshold = 71.2f;   // percent
    static constexpr int ObjectiveScore = 100;
    static constexpr int LevelEndScore = 500;

    void start() override;
    void update() override;
};

}  // namespace game
