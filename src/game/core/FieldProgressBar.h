#pragma once
// The HUD's field bar: while a level's field objective runs, its script reports the
// field's progress and the share that wins it each frame (Report); the bar shows the
// progress, its label the percentage, and a mark stands at the winning share. The bar
// hides itself once no report came for HideAfter scaled seconds, so it goes with the
// objective and stays up through a pause.
#include <string>

#include "platform/runtime/Engine.h"

namespace furrow::ui {
class Slider;
class Text;
}  // namespace furrow::ui

namespace game {

class FieldProgressBar : public furrow::Behaviour {
public:
    static constexpr const char* kTypeName = "FieldProgressBar";
    static void bind(furrow::Binder<FieldProgressBar>& b);

    static constexpr double HideAfter = 1.0;   // scaled seconds without a report

    furrow::Ref<furrow::SceneObject> bar;       // shown and hidden; holds the slider
    furrow::Ref<furrow::ui::Slider> slider;     // 0..100
    furrow::Ref<furrow::ui::Text> label;
    furrow::Ref<furrow::SceneObject> winMark;   // a widget placed along the bar

    // The scene's bar, or null when the HUD has none.
    static FieldProgressBar* instance();

    void start() override;
    void update() override;

    // percent and winAt in 0..100.
    void Report(float percent, float winAt);

    // "FIELD 50%  (71% WINS)"; percentages are floored, so the label never reads the
    // winning share before the field has it.
    static std::string labelFor(float percent, float winAt);

private:
    double lastReport_ = -1.0e9;
};

}  // namespace game
