#include "platform/system/web/Browser.h"

#include <emscripten.h>

namespace furrow::web {
namespace {

EM_ASYNC_JS(void, awaitAnimationFrame, (), {
    await new Promise(resolve => requestAnimationFrame(() => resolve()));
});

EM_JS(void, openTab, (const char* url), {
    // noopener: the opened page gets no handle back to the game's window.
    window.open(UTF8ToString(url), "_blank", "noopener");
});

}  // namespace

void waitForAnimationFrame() { awaitAnimationFrame(); }

void yieldBriefly() { emscripten_sleep(0); }

void openInNewTab(const std::string& url) { openTab(url.c_str()); }

}  // namespace furrow::web
