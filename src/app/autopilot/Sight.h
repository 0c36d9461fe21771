#pragma once
// What a player of a level can see, read from the running scene: the vehicle the
// camera follows, the machine on it and its switch-on indicator, the crop fields and
// their untouched tiles, the loose machines and their attention effects, the zones,
// markers and tagged places on the map, the direction pod's target, the HUD messages,
// and the buttons on screen with what they do. Nothing here changes the game.
//
// Objects are gathered by a scene walk (look()), which is the costly part; the pilot
// looks a few times a second and reads positions of what it found in between.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/runtime/Engine.h"

namespace furrow {
class VehicleController;
namespace ui {
class Button;
}
}  // namespace furrow

namespace game {
class FarmingMachinery;
class Field_Manager;
class FarmingMachineryPart;
}  // namespace game

namespace furrow::app {

// A button on screen: active, enabled, interactable; `methods` are the handlers its
// click reaches (what its label would say).
struct SeenButton {
    Ref<ui::Button> button;
    std::string path;
    std::vector<std::string> methods;
    std::vector<std::string> stringArgs;   // string arguments of those handlers, in order
    bool does(std::string_view method) const;
};

struct SeenField {
    Ref<game::Field_Manager> field;
    int cropStatus = 0;
    int farmType = 0;
    float progress = 0.0f;                // percent
    std::vector<glm::vec3> untouched;     // world positions of tiles not worked yet
    float tileSize = 1.0f;                // metres, along x
    int tiles = 0;
};

struct SeenMachine {
    Ref<game::FarmingMachineryPart> part;
    int type = 0;                   // MachineType
    glm::vec3 position{0.0f};
    float reach = 2.0f;             // half the zone's smaller side, metres
    bool attention = false;         // its attention effect is showing
};

// A place to drive into: a zone, a checkpoint, a tagged event object, the marker.
struct SeenPlace {
    Ref<SceneObject> object;
    std::string kind;               // "zone", "tagged zone", the object's tag, "marker"
    glm::vec3 position{0.0f};
    std::vector<std::string> tags;  // tagged zone: the vehicle tags it accepts
    int machine = -1;               // tagged zone: the machine the vehicle must carry
};

enum class Outcome { Playing, Won, Lost };

struct Sight {
    // The vehicle the camera follows (else the one that takes the controls).
    Ref<SceneObject> vehicle;
    Ref<VehicleController> controller;
    Ref<game::FarmingMachinery> machinery;
    bool canDrive = false;              // the vehicle takes the player's controls
    int machine = 8;                    // MachineType carried (8: nothing)
    bool mounted = false;
    bool machineOn = false;             // the HUD's switched-on indicator
    glm::vec3 workPoint{0.0f};          // the working part, in the vehicle's frame
    float workWidth = 1.0f;             // metres across
    bool hasWorkPart = false;

    std::vector<SeenField> fields;
    std::vector<SeenMachine> machines;
    std::vector<SeenPlace> places;
    Ref<SceneObject> podTarget;         // what the direction pod points at
    std::vector<std::string> hudMessages;
    std::vector<SeenButton> buttons;

    Outcome outcome = Outcome::Playing;
    float timeLeft = 0.0f;              // seconds on the level clock
    float timeLimit = 0.0f;

    const SeenButton* button(std::string_view method) const;
};

// Walks the scene and fills a Sight.
Sight look(Engine& engine);

// The outcome panels and the clock alone (cheap, for every frame).
Outcome lookOutcome(float* timeLeft = nullptr, float* timeLimit = nullptr);

// The first machine a text names ("hitch the trolley", "fetch the plough"), or -1.
int machineNamedIn(const std::string& text);

// Whether a machine works a field in this stage (harvesters also need their crop).
bool machineWorks(int machineType, int cropStatus, int farmType);

}  // namespace furrow::app
