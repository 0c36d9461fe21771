#pragma once
// Subtitles for the sounds that tell the player something: while the settings key
// "ui.subtitles" is 1, the captions of the sounds started in the last `seconds` of real
// time (a machine starting to work, fuel running in, a level won) show in `text`, the
// newest last, at most `lines` of them, and `panel` is shown behind them. With the key
// at 0 (the default), or nothing to say, the panel is hidden.
#include <string>

#include "platform/runtime/Engine.h"

namespace furrow::ui {
class Text;
}

namespace game {

class Captions : public furrow::Behaviour {
public:
    static constexpr const char* kTypeName = "Captions";
    static void bind(furrow::Binder<Captions>& b);

    furrow::Ref<furrow::ui::Text> text;
    furrow::Ref<furrow::SceneObject> panel;   // shown while a caption shows; not this object
    float seconds = 3.0f;
    int lines = 2;

    void update() override;
};

}  // namespace game
