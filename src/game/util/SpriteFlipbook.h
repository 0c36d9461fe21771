#pragma once
// The shared step of the sprite flipbooks: one sprite per rendered frame on an image
// widget, no timing. Sprites are asset paths below assets/, as images take them.
#include <string>
#include <vector>

#include "platform/scene/Object.h"

namespace furrow {
class Behaviour;
namespace ui {
class Image;
}
}  // namespace furrow

namespace game {

class SpriteFlipbook {
public:
    // Shows frame `current`; an empty list or an index outside it is reported once per
    // kind of fault (naming the array, the index and the object) and shows nothing.
    void show(const furrow::Behaviour& owner, furrow::ui::Image* image, const std::vector<std::string>& sprites,
              int current);
    // The frame after `current`, wrapping to 0 at the end of the list.
    static int next(int current, std::size_t count);

private:
    bool warnedEmpty_ = false;
    bool warnedIndex_ = false;
    bool warnedImage_ = false;
};

}  // namespace game
