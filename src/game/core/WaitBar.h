#pragma once
// The HUD's bar for a timed wait (filling the tank, a road blocked): Begin shows the
// caption with the seconds left and a bar that fills as the wait runs, on scaled time
// (a pause holds it), and hides it when the wait is over. A second Begin replaces the
// running wait.
#include <string>

#include "platform/runtime/Engine.h"

namespace furrow::ui {
class Slider;
class Text;
}  // namespace furrow::ui

namespace game {

class WaitBar : public furrow::Behaviour {
public:
    static constexpr const char* kTypeName = "WaitBar";
    static void bind(furrow::Binder<WaitBar>& b);

    furrow::Ref<furrow::SceneObject> bar;     // shown while a wait runs
    furrow::Ref<furrow::ui::Slider> slider;   // 0..100
    furrow::Ref<furrow::ui::Text> label;

    // The scene's bar, or null when the HUD has none.
    static WaitBar* instance();

    void start() override;

    void Begin(std::string caption, float seconds);

    // "FILLING THE TANK 7 s": the whole seconds left, rounded up.
    static std::string labelFor(const std::string& caption, float secondsLeft);

private:
    furrow::Routine Run(std::string caption, float seconds);

    furrow::RoutineHandle running_;
};

}  // namespace game
