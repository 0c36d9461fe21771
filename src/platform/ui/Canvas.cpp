/*
 * Works out how many screen pixels one canvas unit covers and keeps the shared list of enabled
 * canvases. baseScaleAt derives the scale from the canvas's own settings, scaleAt multiplies in
 * the player's interface scale, and localRectAt divides the screen by the result. Enabling adds a
 * canvas to the list; disabling and destruction both remove it, so no dangling pointer stays
 * behind.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/log/Log.h"
#include "platform/runtime/Screen.h"
#include "platform/scene/SceneObject.h"

namespace furrow::ui {

namespace {
std::vector<Canvas*>& registry() {
    static std::vector<Canvas*> canvases;
    return canvases;
}
void forget(Canvas* c) {
    auto& r = registry();
    r.erase(std::remove(r.begin(), r.end(), c), r.end());
}
}  // namespace

void Canvas::bind(Binder<Canvas>& b) {
    b.field("scaleMode", &Canvas::scaleMode)
     .field("referenceResolution", &Canvas::referenceResolution)
     .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
     .field("scaleFactor", &Canvas::scaleFactor)
     .field("sortOrder", &Canvas::sortOrder)
     .field("minimumSize", &Canvas::minimumSize);
}

float Canvas::scaleAt(glm::vec2 screen) const {
    const float base = baseScaleAt(screen);
    float k = screen::interfaceScale();
    if (k > 1.0f) {
        float room = k;
        if (minimumSize.x > 0.0f) room = std::min(room, screen.x / (base * minimumSize.x));
        if (minimumSize.y > 0.0f) room = std::min(room, screen.y / (base * minimumSize.y));
        // With base 1.5, interface scale 2, a 1920x1080 screen and minimumSize 960x540, both rooms
        // are about 1.33, so the result is 2 and exactly 960x540 units fit. The lower bound of 1
        // keeps a screen that is already too small from shrinking the canvas below its base scale.
        k = std::max(1.0f, room);
    }
    return base * k;
}

float Canvas::baseScaleAt(glm::vec2 screen) const {
    // The flag is shared by all reasons, so after the first error line a different bad setting on
    // this canvas falls back to 1 silently.
    auto refuse = [&](const char* field) {
        if (!reported_) log::error("Canvas on ", object().path(), ": ", field, " cannot give a scale; using 1");
        reported_ = true;
        return 1.0f;
    };
    float s;
    if (scaleMode == CanvasScaleMode::ConstantPixelSize) {
        s = scaleFactor;
        if (!(std::isfinite(s) && s > 0)) return refuse("scaleFactor");
        return s * screen::pixelDensity();
    }
    const glm::vec2 ref = referenceResolution;
    if (!(std::isfinite(ref.x) && std::isfinite(ref.y) && ref.x > 0 && ref.y > 0)) return refuse("referenceResolution");
    if (!std::isfinite(matchWidthOrHeight)) return refuse("matchWidthOrHeight");
    const float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    // Blending the logarithms keeps a half-way match fair: doubling the width and
    // halving the height leaves the scale at 1.
    s = std::exp2((1.0f - m) * std::log2(screen.x / ref.x) + m * std::log2(screen.y / ref.y));
    // A screen side of 0 makes its logarithm minus infinity, which ends here as 0 or NaN and is
    // refused.
    if (!(std::isfinite(s) && s > 0)) return refuse("the screen size");
    return s;
}

ScreenRect Canvas::localRectAt(glm::vec2 screen) const { return {{0.0f, 0.0f}, screen / scaleAt(screen)}; }

const std::vector<Canvas*>& Canvas::live() { return registry(); }

void Canvas::onEnable() {
    // Removing first keeps one entry per canvas and moves a re-enabled one to the end.
    forget(this);
    registry().push_back(this);
}

void Canvas::onDisable() { forget(this); }

Canvas::~Canvas() { forget(this); }

}  // namespace furrow::ui
