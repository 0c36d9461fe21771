#pragma once
// The size of the drawable screen in pixels, set by the window (or a test); cameras
// derive their pixel viewports from it. Default 1280 x 720. Main thread only.
namespace furrow::screen {

int width();
int height();
// Sizes below 1 pixel are refused with a warning and change nothing.
void setSize(int width, int height);

// Drawable pixels per window unit: 2 on a screen scaled to 200 %. Set by the window
// when it opens, is resized or moves to another display; 1 headless.
float pixelDensity();
void setPixelDensity(float density);

// The player's interface scale (the settings key "ui.scale" as a share, 0.75 to 2):
// widgets grow or shrink by it. Values outside are clamped; non-finite ones refused.
float interfaceScale();
void setInterfaceScale(float scale);
inline constexpr float kMinInterfaceScale = 0.75f;
inline constexpr float kMaxInterfaceScale = 2.0f;

// The player's display choices in the settings store, read every frame: the interface
// scale (int percent, 75 to 200, default 100; the widget system applies it) and the
// palette the window draws materials in (string "default" or "colourblind").
inline constexpr const char* kInterfaceScaleKey = "ui.scale";
inline constexpr const char* kPaletteKey = "ui.palette";

}  // namespace furrow::screen
