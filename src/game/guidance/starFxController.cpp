#include "game/guidance/starFxController.h"

namespace game {

void starFxController::bind(furrow::Binder<starFxController>& b) {
    b.field("starFX", &starFxController::starFX).method("starss", &starFxController::starss);
}

void starFxController::start() { startRoutine("starss"); }

furrow::Routine starFxController::starss() {
    co_await furrow::wait::Seconds(kInterval);
    for (std::size_t i = 0; i < starFX.size(); ++i) {
        // A missing star keeps its place in the rhythm, so the later ones keep their times.
        if (furrow::SceneObject* star = starFX[i].get())
            star->setActive(true);
        else
            furrow::log::warn("starFxController on ", object().path(), ": starFX index ", i, " is not set");
        co_await furrow::wait::Seconds(kInterval);
    }
}

}  // namespace game
