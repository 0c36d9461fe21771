#pragma once
// A key or pad button for an on-screen button: when the virtual button `button` goes
// down, the Button on this object is clicked, exactly as a pointer would, so whatever
// shows, hides or shuts the on-screen button governs the shortcut too. While the game
// is stopped (time scale 0: a start, pause, help or outcome panel is up) the shortcut
// does nothing unless whilePaused is set.
#include <string>

#include "platform/runtime/Engine.h"

namespace game {

class ButtonShortcut : public furrow::Behaviour {
public:
    static constexpr const char* kTypeName = "ButtonShortcut";
    static void bind(furrow::Binder<ButtonShortcut>& b);

    std::string button;         // virtual button name ("Machine")
    bool whilePaused = false;

    void update() override;
};

}  // namespace game
