#pragma once
// A behaviour for driving and validation tests: fields of each common kind, methods
// of each argument kind, a widget-style click, and an update that watches input.
#include <string>

#include "platform/runtime/Engine.h"

namespace furrow::testing {

class Probe : public Behaviour {
public:
    static constexpr const char* kTypeName = "Probe";
    static void bind(Binder<Probe>& b);

    std::string label = "probe";
    int count = 0;
    float speed = 1.0f;
    Ref<SceneObject> target;
    int updates = 0;
    int mountDowns = 0;
    int clicks = 0;

    void update() override {
        ++updates;
        if (Engine::get().input().buttonDown("Mount")) ++mountDowns;
    }
    void Bump() { ++count; }
    void Add(int n) { count += n; }
    void Say(std::string s) { label = s; }
    void Aim(SceneObject* o) { target = o; }
    void click() { ++clicks; }
};

}  // namespace furrow::testing
