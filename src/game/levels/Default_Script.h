#pragma once
// Default_Script: the one-objective script of the plain field levels: work the wheat
// field, the corn field or both to FieldThreshold percent, then the level ends.
#include "game/levels/ObjectiveScript.h"

namespace game {

class Default_Script : public ObjectiveScript {
public:
    static constexpr const char* kTypeName = "Default_Script";
    static void bind(furrow::Binder<Default_Script>& b);

    static constexpr float FieldThreshold = 71.2f;   // percent
    static constexpr int LevelEndScore = 200;

    void start() override;
    void update() override;

private:
    void followFields();

    bool fieldDone_[2] = {false, false};   // wheat, corn: the banner was cleared
};

}  // namespace game
