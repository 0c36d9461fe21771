#pragma once
// A sprite flipbook on the object's image widget, one sprite per rendered frame; the
// same as image_Processing. buttonPositions, speed, x and lastValue are kept for the
// scenes that set them and are not read.
#include <string>
#include <vector>

#include "game/util/SpriteFlipbook.h"
#include "platform/runtime/Engine.h"

namespace furrow::ui {
class Image;
class Button;
}  // namespace furrow::ui

namespace game {

class RunnerAnimation : public furrow::Behaviour {
public:
    static constexpr const char* kTypeName = "RunnerAnimation";
    static void bind(furrow::Binder<RunnerAnimation>& b);

    std::vector<std::string> animaionSprites;   // sprite asset paths
    std::vector<furrow::Ref<furrow::ui::Button>> buttonPositions;
    float speed = 100.0f;
    float x = 0.0f;
    int currentSprite = 0;
    int lastValue = 0;
    furrow::Ref<furrow::ui::Image> runner;      // found on the own object

    void awake() override;
    void update() override;

private:
    SpriteFlipbook flipbook_;
};

}  // namespace game
