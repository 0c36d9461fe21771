/*
 * Carries out vehicle, camera and prop moves by array index for one owning behaviour. An index
 * goes through element(), which turns a bad one into a null pointer and a single warning; the
 * static helpers accept null and do nothing, so callers can chain moves without checks. The level
 * manager is looked up afresh for each move, and the set of warnings already given is the state
 * kept here.
 */
#include "game/levels/VehicleDirector.h"

#include "game/core/Level_Manager.h"
#include "platform/log/Log.h"
#include "platform/physics/Body.h"
#include "platform/vehicle/FollowCamera.h"
#include "platform/vehicle/VehicleController.h"

namespace game {

void VehicleDirector::warnOnce(const std::string& key, const std::string& text) {
    // insert() reports whether the key was new, so a repeated key ends here even if its text
    // differs.
    if (!warned_.insert(key).second) return;
    furrow::log::warn(owner_.typeName(), " on ", owner_.object().path(), ": ", text);
}

Level_Manager* VehicleDirector::manager() {
    Level_Manager* m = Level_Manager::instance();
    if (!m) warnOnce("manager", "no level manager runs; its vehicles and props are left alone");
    return m;
}

furrow::SceneObject* VehicleDirector::element(const std::vector<furrow::Ref<furrow::SceneObject>>& array,
                                              const char* name, int index) {
    // The key is the array name alone: after a warning for index 7, a bad index 9 in the same
    // array stays quiet. Unset elements use keys such as "tools_check#7" and are reported one by
    // one.
    if (index < 0 || index >= static_cast<int>(array.size())) {
        warnOnce(name, std::string(name) + " has no index " + std::to_string(index) + " (size " +
                           std::to_string(array.size()) + "); the moves that need it are skipped");
        return nullptr;
    }
    furrow::SceneObject* o = array[static_cast<std::size_t>(index)].get();
    if (!o)
        warnOnce(std::string(name) + "#" + std::to_string(index),
                 std::string(name) + "[" + std::to_string(index) + "] is not set; the moves that need it are skipped");
    return o;
}

furrow::SceneObject* VehicleDirector::vehicle(int index) {
    Level_Manager* m = manager();
    return m ? element(m->playerVehicles, "playerVehicles", index) : nullptr;
}

// Looks for the Body on the object itself, not on its parents, so callers must pass the object
// that holds it.
void VehicleDirector::setKinematic(furrow::SceneObject* object, bool kinematic) {
    if (!object) return;
    if (auto* body = object->getComponent<furrow::Body>()) {
        body->isKinematic = kinematic;
        // Clears the velocity on freezing, so the body does not carry its old speed into a later
        // release.
        if (kinematic) body->velocity = glm::vec3(0.0f);
    }
}

void VehicleDirector::setControl(furrow::SceneObject* object, bool accepts) {
    if (!object) return;
    if (auto* controller = object->getComponent<furrow::VehicleController>()) controller->acceptsInput = accepts;
}

// Copies the pose once; the object does not follow the target afterwards.
void VehicleDirector::place(furrow::SceneObject* object, const furrow::SceneObject* at) {
    if (object && at) object->setPositionAndRotation(at->position(), at->rotation());
}

void VehicleDirector::setShown(furrow::SceneObject* object, bool shown) {
    if (object) object->setActive(shown);
}

void VehicleDirector::placeAtSpawn(int index, int spawn) {
    Level_Manager* m = manager();
    if (!m) return;
    // Both lookups run before place() tests them, so a missing vehicle and a missing spawn point
    // are each reported.
    place(vehicle(index), element(m->playerpos_Level, "playerpos_Level", spawn));
}

void VehicleDirector::cameraTo(int index) {
    Level_Manager* m = manager();
    furrow::SceneObject* v = vehicle(index);
    // Nothing is logged here, since manager() and element() have already reported the cause.
    if (!m || !v) return;
    furrow::SceneObject* cam = m->playerCamera.get();
    // The follow component may sit on the camera object or on one of its ancestors.
    auto* follow = cam ? cam->getComponentInParent<furrow::FollowCamera>() : nullptr;
    if (!follow) {
        warnOnce("camera", "no follow camera on playerCamera or above it; the camera stays where it is");
        return;
    }
    follow->SetTarget(v);
}

void VehicleDirector::showProp(int index, bool shown) {
    Level_Manager* m = manager();
    if (m) setShown(element(m->tools_check, "tools_check", index), shown);
}

}  // namespace game
