#pragma once
// The level-runtime test engine, plus a probe that samples what the frame draws.
#include <functional>
#include <vector>

#include "game/core/CoreFixture.h"

namespace game::test {

// Runs a sampler in the frame's draw step, after update, routines and late update and
// before the end-of-frame work: what a player sees on that frame.
class DrawProbe : public furrow::EngineSystem {
public:
    explicit DrawProbe(std::function<void()> sample) : sample_(std::move(sample)) {}
    void render(furrow::Engine&) override { sample_(); }

private:
    std::function<void()> sample_;
};

class GuidanceTest : public CoreTest {
protected:
    ~GuidanceTest() override {
        if (probe_) engine.removeSystem(probe_.get());
    }
    furrow::Scene& scene() { return engine.scene(); }
    furrow::SceneObject* make(const char* name, furrow::SceneObject* parent = nullptr) {
        return scene().createObject(name, parent);
    }
    void sampleEachDraw(std::function<void()> sample) {
        probe_ = std::make_unique<DrawProbe>(std::move(sample));
        engine.addSystem(probe_.get());
    }

    std::unique_ptr<DrawProbe> probe_;
};

}  // namespace game::test
