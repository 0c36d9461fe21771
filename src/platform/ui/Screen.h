#pragma once
// The size of the screen the widgets are laid out on, in pixels. The window sets it on
// every resize; headless runs keep the default of 1280 x 720.
#include <glm/glm.hpp>

namespace furrow::ui {

glm::vec2 screenSize();
// A size that is not positive and finite is refused with an error line.
void setScreenSize(glm::vec2 pixels);

}  // namespace furrow::ui
