/*
 * Defines the entry-point pointers from the header's lists and fills them by name through SDL; a
 * required name left null fails the load, an optional one only switches the timer queries off.
 */
#include "platform/window/GlApi.h"

#include <SDL.h>

namespace furrow::gl {

#define FURROW_GL_DEFINE(type, name) type name = nullptr;
FURROW_GL_FUNCTIONS(FURROW_GL_DEFINE)
FURROW_GL_OPTIONAL_FUNCTIONS(FURROW_GL_DEFINE)
#undef FURROW_GL_DEFINE

namespace {
bool timerQueries = false;
}

bool haveTimerQueries() { return timerQueries; }

bool loadGl(std::string& whyNot) {
    std::string missing;
// Goes on after a miss, so whyNot names every absent call at once.
#define FURROW_GL_LOAD(type, name)                                               \
    name = reinterpret_cast<type>(SDL_GL_GetProcAddress(#name));                 \
    if (!name) missing += (missing.empty() ? "" : ", ") + std::string(#name);
    FURROW_GL_FUNCTIONS(FURROW_GL_LOAD)
#undef FURROW_GL_LOAD
#ifndef __EMSCRIPTEN__   // WebGL has no timer queries; they stay null there
    timerQueries = true;
// One null pointer keeps the flag false for the rest of the list.
#define FURROW_GL_LOAD_OPTIONAL(type, name)                                      \
    name = reinterpret_cast<type>(SDL_GL_GetProcAddress(#name));                 \
    timerQueries = timerQueries && name;
    FURROW_GL_OPTIONAL_FUNCTIONS(FURROW_GL_LOAD_OPTIONAL)
#undef FURROW_GL_LOAD_OPTIONAL
#endif
    if (missing.empty()) return true;
    whyNot = "the OpenGL driver lacks " + missing;
    return false;
}

}  // namespace furrow::gl
