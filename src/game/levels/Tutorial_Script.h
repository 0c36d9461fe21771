#pragma once
// Tutorial_Script: the tutorial; its progress bar shows the wheat harvester's work.
//
// To be completed with the level scripts: for now only what the farming triggers
// reach, the running instance and its field progress bar (shown by the first tile
// worked). The objectives, texts, fields and the InitializeFields call join later.
#include "platform/runtime/Engine.h"
#include "platform/ui/Slider.h"

namespace game {

class Tutorial_Script : public furrow::Behaviour {
public:
    static constexpr const char* kTypeName = "Tutorial_Script";
    static void bind(furrow::Binder<Tutorial_Script>& b);

    // The field progress bar, 0 to 100; hidden until a farming trigger shows it.
    furrow::Ref<furrow::ui::Slider> Progress_Slider;

    // The running script; set at its start-up.
    static inline furrow::Ref<Tutorial_Script> instance;

    void start() override;
};

}  // namespace game
