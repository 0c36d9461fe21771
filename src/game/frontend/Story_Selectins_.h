#pragma once
// The story screen "Story_Selection": on to "GamePlay" (the level chosen in the main
// menu travels in Level_Manager::levels and "CurrentLevel"), or back to the modes.
#include "platform/runtime/Engine.h"

namespace game {

class Story_Selectins_ : public furrow::Behaviour {
public:
    static constexpr const char* kTypeName = "Story_Selectins_";
    static void bind(furrow::Binder<Story_Selectins_>& b);

    void StorySelection_();
    void Back();
};

}  // namespace game
