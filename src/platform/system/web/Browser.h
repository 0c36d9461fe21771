#pragma once
// What the game asks of the page it runs in (browser build only).
#include <string>

namespace furrow::web {

// Hands control to the browser until its next animation frame: the page draws, events
// arrive, timers and fetches complete. The caller's stack resumes where it was.
void waitForAnimationFrame();
// Lets the browser run pending events and timers without waiting for a frame; for long
// loops that draw nothing (the autopilot's headless frames).
void yieldBriefly();
// Opens url in a new tab (a click handler of the page may be needed for it to be allowed).
void openInNewTab(const std::string& url);

}  // namespace furrow::web
