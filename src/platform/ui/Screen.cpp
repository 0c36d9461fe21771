/*
 * Keeps the layout size in one file-local vector, 1280 x 720 at first; a refused size leaves the
 * previous one in place.
 */
#include "platform/ui/Screen.h"

#include <cmath>

#include "platform/log/Log.h"

namespace furrow::ui {

namespace {
glm::vec2 g_screen{1280.0f, 720.0f};
}

glm::vec2 screenSize() { return g_screen; }

void setScreenSize(glm::vec2 pixels) {
    if (!(std::isfinite(pixels.x) && std::isfinite(pixels.y) && pixels.x > 0 && pixels.y > 0)) {
        log::error("screen size ", pixels.x, " x ", pixels.y, " refused: both sides must be positive");
        return;
    }
    g_screen = pixels;
}

}  // namespace furrow::ui
