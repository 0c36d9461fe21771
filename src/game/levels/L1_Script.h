#pragma once
// L1_Script: the objective script of the field levels; its progress bar shows the field work of every machine but the harvesters.
//
// To be completed with the level scripts: for now only what the farming triggers
// reach, the running instance and its field progress bar (shown by the first tile
// worked). The objectives, texts, fields and the InitializeFields call join later.
#include "platform/runtime/Engine.h"
#include "platform/ui/Slider.h"

namespace game {

class L1_Script : public furrow::Behaviour {
public:
    static constexpr const char* kTypeName = "L1_Script";
    static void bind(furrow::Binder<L1_Script>& b);

    // The field progress bar, 0 to 100; hidden until a farming trigger shows it.
    furrow::Ref<furrow::ui::Slider> Progress_Slider;

    // The running script; set at its start-up.
    static inline furrow::Ref<L1_Script> instance;

    void start() override;
};

}  // namespace game
