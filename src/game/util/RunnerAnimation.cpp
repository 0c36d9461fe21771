/*
 * Shows the current sprite and then advances the index, once per update. SpriteFlipbook does both
 * steps and remembers which faults it has reported.
 */
#include "game/util/RunnerAnimation.h"

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

namespace game {

void RunnerAnimation::bind(furrow::Binder<RunnerAnimation>& b) {
    b.field("animaionSprites", &RunnerAnimation::animaionSprites)
     .field("buttonPositions", &RunnerAnimation::buttonPositions)
     .field("speed", &RunnerAnimation::speed)
     .field("x", &RunnerAnimation::x)
     .field("currentSprite", &RunnerAnimation::currentSprite)
     .field("lastValue", &RunnerAnimation::lastValue)
     .field("runner", &RunnerAnimation::runner);
}

void RunnerAnimation::awake() {
    runner = object().getComponent<furrow::ui::Image>();
    // Discards an index set through bind, so the animation starts at the first sprite.
    currentSprite = 0;
    flipbook_.show(*this, runner.get(), animaionSprites, currentSprite);
}

void RunnerAnimation::update() {
    flipbook_.show(*this, runner.get(), animaionSprites, currentSprite);
    // Advancing after showing leaves currentSprite at the sprite due next, not the one on screen.
    currentSprite = SpriteFlipbook::next(currentSprite, animaionSprites.size());
}

}  // namespace game
