/*
 * Lays stored window settings over the caller's options, passing each integer through one range
 * check before it reaches a field.
 */
#include "platform/window/WindowOptions.h"

#include "platform/log/Log.h"
#include "platform/store/SettingsStore.h"

namespace furrow::window {

namespace {
// An out-of-range value is replaced, not clamped: a stored width of 100 is below 160, so the
// caller's width stays.
int readInt(const SettingsStore& s, const char* key, int fallback, int lo, int hi) {
    if (!s.hasKey(key)) return fallback;
    int v = s.getInt(key, fallback);
    if (v < lo || v > hi) {
        log::warn("setting ", key, " = ", v, " is outside ", lo, "..", hi, "; using ", fallback);
        return fallback;
    }
    return v;
}
}  // namespace

WindowOptions WindowOptions::fromSettings(const SettingsStore& settings, WindowOptions o) {
    o.width = readInt(settings, "window.width", o.width, 160, 16384);
    o.height = readInt(settings, "window.height", o.height, 120, 16384);
    o.fullscreen = readInt(settings, "window.fullscreen", o.fullscreen ? 1 : 0, 0, 1) != 0;
    o.vsync = readInt(settings, "window.vsync", o.vsync ? 1 : 0, 0, 1) != 0;
    o.maxFps = readInt(settings, "window.maxFps", o.maxFps, 0, 1000);
    // Position is taken only as a pair: with either key missing, x and y stay as the caller passed
    // them. An out-of-range coordinate becomes 0, not the caller's value.
    if (settings.hasKey("window.x") && settings.hasKey("window.y")) {
        o.x = readInt(settings, "window.x", 0, -65536, 65536);
        o.y = readInt(settings, "window.y", 0, -65536, 65536);
    }
    o.display = readInt(settings, "window.display", o.display, 0, 63);
    return o;
}

}  // namespace furrow::window
