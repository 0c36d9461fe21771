/*
 * Shows a sprite and then steps the index on each update, leaving the checks and the wrap to
 * SpriteFlipbook.
 */
#include "game/util/image_Processing.h"

#include "platform/ui/Image.h"

namespace game {

void image_Processing::bind(furrow::Binder<image_Processing>& b) {
    b.field("animaionSprites", &image_Processing::animaionSprites)
     .field("currentSprite", &image_Processing::currentSprite)
     .field("runner", &image_Processing::runner);
}

void image_Processing::awake() {
    runner = object().getComponent<furrow::ui::Image>();
    currentSprite = 0;
    // Does not advance the index, so the first update shows sprite 0 again before moving on.
    flipbook_.show(*this, runner.get(), animaionSprites, currentSprite);
}

void image_Processing::update() {
    flipbook_.show(*this, runner.get(), animaionSprites, currentSprite);
    currentSprite = SpriteFlipbook::next(currentSprite, animaionSprites.size());
}

}  // namespace game
