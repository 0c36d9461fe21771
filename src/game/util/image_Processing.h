#pragma once
// A sprite flipbook on the object's image widget: one sprite per rendered frame.
#include <string>
#include <vector>

#include "game/util/SpriteFlipbook.h"
#include "platform/runtime/Engine.h"

namespace furrow::ui {
class Image;
}

namespace game {

class image_Processing : public furrow::Behaviour {
public:
    static constexpr const char* kTypeName = "image_Processing";
    static void bind(furrow::Binder<image_Processing>& b);

    std::vector<std::string> animaionSprites;   // sprite asset paths
    int currentSprite = 0;
    furrow::Ref<furrow::ui::Image> runner;      // found on the own object

    void awake() override;
    void update() override;

private:
    SpriteFlipbook flipbook_;
};

}  // namespace game
