#pragma once
// The screen the widgets are laid out on, in pixels: the engine's one screen size,
// seen as a vector. The window sets it on every resize; headless runs keep 1280 x 720.
#include <cmath>

#include <glm/glm.hpp>

#include "platform/log/Log.h"
#include "platform/runtime/Screen.h"

namespace furrow::ui {

inline glm::vec2 screenSize() { return {float(screen::width()), float(screen::height())}; }

// A size that is not positive and finite is refused with an error line.
inline void setScreenSize(glm::vec2 pixels) {
    if (!(std::isfinite(pixels.x) && std::isfinite(pixels.y) && pixels.x >= 1 && pixels.y >= 1)) {
        log::error("screen size ", pixels.x, " x ", pixels.y, " refused: both sides must be positive");
        return;
    }
    screen::setSize(int(pixels.x), int(pixels.y));
}

}  // namespace furrow::ui
