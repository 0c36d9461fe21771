#pragma once
// Press handlers for scenes that leave through the loading screen: it shows over the
// old scene while the next one loads, on real time, so a paused game still leaves.
#include "platform/runtime/Engine.h"

namespace game {

class Hulk : public furrow::Behaviour {
public:
    static constexpr const char* kTypeName = "Hulk";
    static void bind(furrow::Binder<Hulk>& b);

    void ChangeLevel();   // to "MainMenu"
    void Restart();       // "GamePlay" again
};

}  // namespace game
