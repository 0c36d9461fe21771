#pragma once
// A loading screen in front of an asynchronous scene load.
//
// LoadingScreen::show(name) puts a full-screen canvas on top of everything (built in
// code, or copied from a template whose root carries a LoadingScreen and whose tree
// holds a Slider), keeps it across the load, fills the slider from the load's progress
// and lets the new scene activate once it is read and the screen has shown for
// minimumSeconds of real time. When the new scene is live the screen removes itself.
// Frame-driven and on real time, so it runs at a time scale of 0.
//
// A LoadingScreen placed in a scene can also be started by name: its method "Load"
// takes the scene name; it shows its own object and lives as long as that scene.
#include <functional>
#include <memory>
#include <string>

#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/TypeRegistry.h"

namespace furrow {
class SceneLoad;
}

namespace furrow::ui {

class Slider;

struct LoadingScreenOptions {
    std::string templateName{};          // below assets/templates/; empty: built in code
    float minimumSeconds = 0.0f;         // real time the screen shows at least
    int sortOrder = 1000;                // of the built canvas
    std::function<void(bool loaded)> onFinished{};
};

class LoadingScreen : public Behaviour {
public:
    static constexpr const char* kTypeName = "LoadingScreen";
    static void bind(Binder<LoadingScreen>& b);

    Ref<Slider> slider;
    float minimumSeconds = 0.0f;

    // Null (with an error line) when the template cannot be used; the load is not
    // started then.
    static LoadingScreen* show(const std::string& sceneName, LoadingScreenOptions options = {});

    void Load(std::string sceneName);
    bool busy() const { return busy_; }
    // The load being shown, while busy.
    std::shared_ptr<SceneLoad> operation() const { return operation_; }

private:
    Routine run(std::string sceneName);
    void setBar(float share);

    std::function<void(bool)> onFinished_;
    std::shared_ptr<SceneLoad> operation_;
    bool removeWhenDone_ = false;
    bool busy_ = false;
};

}  // namespace furrow::ui
