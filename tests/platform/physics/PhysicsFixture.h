#pragma once
// A tiny scene for physics scenarios: objects with colliders and a probe behaviour
// that writes every trigger callback into a shared journal.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/log/Log.h"
#include "platform/physics/PhysicsWorld.h"

namespace furrow::testing {

inline std::vector<std::string>& contacts() {
    static std::vector<std::string> j;
    return j;
}

// Journal lines: "<label>.enter:<other object's name>" and "<label>.exit:<...>".
class Probe : public Behaviour {
public:
    static constexpr const char* kTypeName = "Probe";
    std::string label = "probe";
    int enters = 0;
    void onTriggerEnter(Collider& other) override {
        ++enters;
        contacts().push_back(label + ".enter:" + other.object().name());
    }
    void onTriggerExit(Collider& other) override { contacts().push_back(label + ".exit:" + other.object().name()); }
};

struct PhysicsFixture : ::testing::Test {
    std::filesystem::path assets = std::filesystem::path(::testing::TempDir()) / "furrow-physics-assets";
    Engine engine{[this] {
        std::filesystem::create_directories(assets);
        return EngineOptions{.assetsDir = assets, .dataDir = ::testing::TempDir() + "furrow-physics"};
    }()};

    void SetUp() override {
        log::setEchoToStderr(false);
        log::clearCapture();
        contacts().clear();
    }

    PhysicsWorld& world() { return physics(); }

    SceneObject* object(const std::string& name, glm::vec3 at, SceneObject* parent = nullptr) {
        auto* o = engine.scene().createObject(name, parent);
        o->setPosition(at);
        return o;
    }
    BoxCollider* box(SceneObject* o, glm::vec3 size, bool trigger) {
        auto* c = o->addComponent<BoxCollider>();
        c->size = size;
        c->isTrigger = trigger;
        c->refresh();
        return c;
    }
    Probe* probe(SceneObject* o, const std::string& label) {
        auto* p = o->addComponent<Probe>();
        p->label = label;
        return p;
    }
    // One fixed step's worth of frames and no more (0.02 s steps, 1/60 s frames).
    void step() { world().step(engine.clock().fixedDeltaTime); }
};

}  // namespace furrow::testing
