/*
 * Keeps the drawable size, pixel density and interface scale as process-wide values. The setters
 * check their input first, so readers get a usable number even before the window has set anything.
 */
#include "platform/runtime/Screen.h"

#include <algorithm>
#include <cmath>

#include "platform/log/Log.h"

namespace furrow::screen {
namespace {
int gWidth = 1280;
int gHeight = 720;
float gDensity = 1.0f;
float gInterfaceScale = 1.0f;
}  // namespace

int width() { return gWidth; }
int height() { return gHeight; }

void setSize(int w, int h) {
    if (w < 1 || h < 1) {
        log::warn("screen: size ", w, "x", h, " refused; staying ", gWidth, "x", gHeight);
        return;
    }
    gWidth = w;
    gHeight = h;
}

float pixelDensity() { return gDensity; }

void setPixelDensity(float density) {
    if (!(std::isfinite(density) && density > 0.0f)) return;
    gDensity = density;
}

float interfaceScale() { return gInterfaceScale; }

void setInterfaceScale(float scale) {
    if (!std::isfinite(scale)) return;
    // 3.0 is stored as 2.0 and 0.5 as 0.75.
    gInterfaceScale = std::clamp(scale, kMinInterfaceScale, kMaxInterfaceScale);
}

}  // namespace furrow::screen
