#pragma once
// The mode screen "Mood_Selection": on to "Story_Selection", to the open farm
// "FreeFarm", or back to "MainMenu".
#include "platform/runtime/Engine.h"

namespace game {

class ModeSelections : public furrow::Behaviour {
public:
    static constexpr const char* kTypeName = "ModeSelections";
    static void bind(furrow::Binder<ModeSelections>& b);

    void Mode_Selection_();
    void Free_Farming();
    void Back();
};

}  // namespace game
