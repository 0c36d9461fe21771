#include "platform/runtime/Screen.h"

#include "platform/log/Log.h"

namespace furrow::screen {
namespace {
int gWidth = 1280;
int gHeight = 720;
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

}  // namespace furrow::screen
