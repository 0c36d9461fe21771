/*
 * Checks the image, the list and the index in that order before setting a sprite, and works out
 * the following index separately. The warning flags are never cleared, so each kind of fault is
 * logged once in the life of a flipbook.
 */
#include "game/util/SpriteFlipbook.h"

#include "platform/log/Log.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Image.h"

namespace game {

void SpriteFlipbook::show(const furrow::Behaviour& owner, furrow::ui::Image* image,
                          const std::vector<std::string>& sprites, int current) {
    if (!image) {
        if (!warnedImage_)
            furrow::log::warn(owner.typeName(), " on ", owner.object().path(), ": no Image on the object; nothing shown");
        warnedImage_ = true;
        return;
    }
    if (sprites.empty()) {
        if (!warnedEmpty_)
            furrow::log::warn(owner.typeName(), " on ", owner.object().path(), ": animaionSprites is empty; nothing shown");
        warnedEmpty_ = true;
        return;
    }
    // The index is a bound public field of the callers, so it can lie outside the list; the image
    // then keeps the sprite it had.
    if (current < 0 || current >= static_cast<int>(sprites.size())) {
        if (!warnedIndex_)
            furrow::log::warn(owner.typeName(), " on ", owner.object().path(), ": animaionSprites has no index ", current,
                              " (size ", sprites.size(), ")");
        warnedIndex_ = true;
        return;
    }
    image->sprite = sprites[static_cast<std::size_t>(current)];
}

int SpriteFlipbook::next(int current, std::size_t count) {
    const int n = static_cast<int>(count);
    // With 3 sprites, 1 gives 2 and 2 gives 0. An index below -1 also gives 0, which brings a bad
    // index back into range for the next update.
    if (n <= 0 || current + 1 >= n || current + 1 < 0) return 0;
    return current + 1;
}

}  // namespace game
