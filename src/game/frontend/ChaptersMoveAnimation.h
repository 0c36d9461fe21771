#pragma once
// A panel that springs into place when shown and back 2000 units below when hidden:
// each a one-second spring tween of its own widget's anchored position after half a
// second, in real time, so it runs while the game is paused.
#include <glm/glm.hpp>

#include "platform/runtime/Engine.h"

namespace game {

class ChaptersMoveAnimation : public furrow::Behaviour {
public:
    static constexpr const char* kTypeName = "ChaptersMoveAnimation";
    static void bind(furrow::Binder<ChaptersMoveAnimation>& b);

    static constexpr glm::vec2 kShown{0.0f, 0.0f};
    static constexpr glm::vec2 kHidden{0.0f, -2000.0f};
    static constexpr float kDuration = 1.0f;   // real seconds
    static constexpr float kDelay = 0.5f;

    void onEnable() override;
    void onDisable() override;

private:
    void slideTo(glm::vec2 position);
};

}  // namespace game
