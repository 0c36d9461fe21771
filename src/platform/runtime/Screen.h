#pragma once
// The size of the drawable screen in pixels, set by the window (or a test); cameras
// derive their pixel viewports from it. Default 1280 x 720. Main thread only.
namespace furrow::screen {

int width();
int height();
// Sizes below 1 pixel are refused with a warning and change nothing.
void setSize(int width, int height);

}  // namespace furrow::screen
