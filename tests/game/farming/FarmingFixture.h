#pragma once
// An engine whose assets folder is this folder's data/ (crop looks, materials, overlay
// templates, the field scene), a fresh settings folder per test, the log captured and
// muted, and the process-wide level state put back afterwards.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "game/core/Level_Manager.h"
#include "game/farming/Crop_Entity.h"
#include "game/farming/FarmingMachinery.h"
#include "game/farming/FarmingTrigger.h"
#include "game/farming/Field_Manager.h"
#include "EngineFolder.h"
#include "platform/log/Log.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/runtime/Engine.h"

namespace game::test {

inline const std::filesystem::path kFarmingData = FURROW_SOURCE_DIR "/tests/game/farming/data";

class FarmingTest : public ::testing::Test, protected furrow::testing::EngineFolder {
protected:
    FarmingTest()
        : EngineFolder("furrow-farming", furrow::EngineOptions{.assetsDir = kFarmingData}) {}

    void loadFarmScene() {
        ASSERT_TRUE(engine.loadSceneFileNow(kFarmingData / "scenes/FarmField.json", "GamePlay", 5));
        engine.runFrames(1);
    }

    furrow::SceneObject& find(const std::string& path) {
        furrow::SceneObject* o = engine.scene().find(path);
        if (!o) throw std::runtime_error("no object " + path);
        return *o;
    }
    template <class T>
    T& component(const std::string& path) {
        T* c = find(path).getComponent<T>();
        if (!c) throw std::runtime_error("no component on " + path);
        return *c;
    }

    std::shared_ptr<Field_Properties> looks() {
        Field_Properties::registerLoader(engine.assets());
        std::string error;
        auto p = engine.assets().load<Field_Properties>("fields/crop_looks.json", error);
        if (!p) throw std::runtime_error(error);
        return p;
    }

    // A field of n tiles in a row along +x, 2 m apart so that a small trigger touches
    // one tile at a time. The field starts up at the next frame.
    Field_Manager& makeField(int n, CropStatus stage, FarmType farm = FarmType::Wheat, bool onStart = true,
                             glm::vec3 origin = {0, 0, 0}) {
        auto& scene = engine.scene();
        furrow::SceneObject* f = scene.createObject("Field");
        f->setPosition(origin);
        for (int i = 0; i < n; ++i) {
            furrow::SceneObject* t = scene.createObject("Tile" + std::to_string(i), f);
            t->setLocalPosition({2.0f * i, 0, 0});
            auto* box = t->addComponent<furrow::BoxCollider>();
            box->isTrigger = true;
            box->size = {1, 0.2f, 1};
            t->addComponent<furrow::MeshRenderer>();
            t->addComponent<Crop_Entity>();
        }
        auto* m = f->addComponent<Field_Manager>();
        m->farmType = farm;
        m->cropStatus = stage;
        m->OnStart = onStart;
        m->fieldProperties = looks();
        return *m;
    }

    // A vehicle carrying machine, with a switched-on farming trigger under it.
    struct Rig {
        furrow::SceneObject* vehicle;
        FarmingMachinery* machinery;
        FarmingTrigger* trigger;
    };
    Rig makeRig(MachineType machine, glm::vec3 at = {-4, 0, 0}) {
        auto& scene = engine.scene();
        furrow::SceneObject* v = scene.createObject("Rig");
        v->setPosition(at);
        v->addComponent<furrow::Body>()->isKinematic = true;
        auto* m = v->addComponent<FarmingMachinery>();
        m->_machineType = machine;
        m->isReady = true;   // switched on: a machine works tiles only then
        furrow::SceneObject* part = scene.createObject("WorkingPart", v);
        auto* box = part->addComponent<furrow::BoxCollider>();
        box->isTrigger = true;
        box->size = {0.6f, 0.6f, 0.6f};
        auto* trig = part->addComponent<FarmingTrigger>();
        furrow::SceneObject* dust = scene.createObject("Dust", part);
        dust->setActive(false);
        trig->particle = dust;
        return {v, m, trig};
    }

    // Parks the rig over each tile of field in turn, long enough for a fixed step.
    void sweep(Rig& rig, const Field_Manager& field, int count = -1) {
        const auto& tiles = field.object().children();
        const int n = count < 0 ? static_cast<int>(tiles.size()) : count;
        for (int i = 0; i < n; ++i) {
            rig.vehicle->setPosition(tiles[i]->position());
            engine.runFrames(2);
        }
        rig.vehicle->setPosition(field.object().position() + glm::vec3(-4, 0, 0));
        engine.runFrames(2);
    }

    static Crop_Entity& tile(const Field_Manager& field, int i) {
        return *field.object().child(static_cast<std::size_t>(i))->getComponent<Crop_Entity>();
    }
    // The name of the tile's ground material, "" without one.
    static std::string ground(const Crop_Entity& tile) {
        auto* r = tile.object().getComponent<furrow::MeshRenderer>();
        auto m = r ? r->sharedMaterial(0) : nullptr;
        return m ? m->name() : "";
    }
    // Names of the tile's shown overlays, in child order.
    static std::vector<std::string> overlays(const Crop_Entity& tile) {
        std::vector<std::string> out;
        for (auto* c : tile.object().children())
            if (c->activeSelf() && !c->destroying()) out.push_back(c->name());
        return out;
    }

};

}  // namespace game::test
