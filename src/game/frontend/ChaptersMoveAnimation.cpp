/*
 * Sends the object's own widget to its shown or hidden position by handing a tween to the shared
 * tween system as the panel is enabled or disabled.
 */
#include "game/frontend/ChaptersMoveAnimation.h"

#include "platform/log/Log.h"
#include "platform/ui/Tween.h"
#include "platform/ui/WidgetRect.h"

namespace game {

void ChaptersMoveAnimation::bind(furrow::Binder<ChaptersMoveAnimation>&) {}

// The target is an absolute anchored position, so repeated showing and hiding adds up no offset.
void ChaptersMoveAnimation::slideTo(glm::vec2 position) {
    auto* rect = furrow::ui::findWidgetRect(object());
    if (!rect) {
        furrow::log::warn("ChaptersMoveAnimation on ", object().path(), ": no WidgetRect to slide");
        return;
    }
    furrow::ui::tweens().moveAnchored(*rect, position, kDuration,
                                      {.ease = furrow::ui::Ease::Spring, .delay = kDelay, .realTime = true});
}

void ChaptersMoveAnimation::onEnable() { slideTo(kShown); }
void ChaptersMoveAnimation::onDisable() {
    if (!object().destroying()) slideTo(kHidden);   // a destroyed panel rests nowhere
}

}  // namespace game
