#pragma once
// The vehicle moves of the scripted trigger events, on the level manager's arrays:
// freeze (kinematic body) and release, lock (no player input) and unlock, place at a
// spawn point or any object's pose, point the follow camera, show and hide. A bad
// index or an unset element is logged once per event behaviour and array, naming
// both, and that move is skipped; the rest of the sequence still runs.
#include <set>
#include <string>
#include <vector>

#include "platform/runtime/Engine.h"

namespace game {

class Level_Manager;

class VehicleDirector {
public:
    explicit VehicleDirector(const furrow::Behaviour& owner) : owner_(owner) {}

    Level_Manager* manager();
    furrow::SceneObject* vehicle(int index);
    furrow::SceneObject* element(const std::vector<furrow::Ref<furrow::SceneObject>>& array, const char* name,
                                 int index);

    static void setKinematic(furrow::SceneObject* object, bool kinematic);
    static void setControl(furrow::SceneObject* object, bool accepts);
    static void place(furrow::SceneObject* object, const furrow::SceneObject* at);
    static void setShown(furrow::SceneObject* object, bool shown);

    void freeze(int index) { setKinematic(vehicle(index), true); }
    void release(int index) { setKinematic(vehicle(index), false); }
    void lock(int index) { setControl(vehicle(index), false); }
    void unlock(int index) { setControl(vehicle(index), true); }
    void placeAtSpawn(int index, int spawn);
    void cameraTo(int index);
    void show(int index) { setShown(vehicle(index), true); }
    void hide(int index) { setShown(vehicle(index), false); }
    void showProp(int index, bool shown);

    void warnOnce(const std::string& key, const std::string& text);

private:
    const furrow::Behaviour& owner_;
    std::set<std::string> warned_;
};

}  // namespace game
