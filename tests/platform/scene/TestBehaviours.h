/*
 * Provides two behaviours for engine tests: Recorder writes its lifecycle calls to a shared
 * journal as "label.event", and Quiet has one field and no callbacks. Bound names let tests set
 * fields, send messages and start Blink. Entries stand in the order of the calls, so tests clear
 * the journal first and then compare it.
 */
#pragma once
// Small behaviours that record what the engine does to them.
#include <string>
#include <vector>

#include "platform/routine/Routine.h"
#include "platform/runtime/Engine.h"

namespace furrow::testing {

// An inline function with a local static gives the test files in one program the same vector.
inline std::vector<std::string>& journal() {
    static std::vector<std::string> j;
    return j;
}

class Recorder : public Behaviour {
public:
    static constexpr const char* kTypeName = "Recorder";
    static void bind(Binder<Recorder>& b);

    std::string label = "r";
    int count = 0;
    float speed = 1.0f;
    Ref<SceneObject> target;
    std::vector<Ref<SceneObject>> targets;
    std::string lastText;

    void awake() override { journal().push_back(label + ".awake"); }
    void onEnable() override { journal().push_back(label + ".enable"); }
    void start() override { journal().push_back(label + ".start"); }
    void update() override { journal().push_back(label + ".update"); }
    void onDisable() override { journal().push_back(label + ".disable"); }
    void onDestroy() override { journal().push_back(label + ".destroy"); }

    void Bump() { ++count; }
    void Add(int n) { count += n; }
    void Say(std::string s) { lastText = s; }
    // Reads `label` after the wait, so the behaviour must still exist when the routine resumes.
    Routine Blink(float seconds) {
        journal().push_back(label + ".blink-on");
        co_await wait::Seconds(seconds);
        journal().push_back(label + ".blink-off");
    }
};

// No update override: never visited per frame.
class Quiet : public Behaviour {
public:
    static constexpr const char* kTypeName = "Quiet";
    static void bind(Binder<Quiet>& b) { b.field("value", &Quiet::value); }
    int value = 0;
};

}  // namespace furrow::testing
