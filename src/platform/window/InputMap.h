#pragma once
// The table from keyboard, gamepad and mouse to the virtual input's named axes and
// buttons, and the router that applies it to SDL events.
//
// The table is JSON (assets/input.json, which players may edit to rebind):
//   {
//     "axes":    { "Horizontal": { "negative": ["Left", "A"], "positive": ["Right", "D"], "pad": "leftx", "keyRamp": 0.3 } },
//     "buttons": { "Mount": { "keys": ["M"], "pad": ["a"] } },
//     "padKeys": { "C": ["y"] },
//     "mouse":   { "Mouse X": 0.1, "Mouse Y": 0.1, "Mouse ScrollWheel": 0.1 },
//     "padDeadZone": 0.2
//   }
// Key names are SDL key names ("Left", "Escape", "Space", "M"); pad names are SDL game
// controller names ("leftx", "lefty", "a", "start"), an axis prefixed with "-" reads
// inverted. Mouse scales are axis units per pixel of motion (per notch for the wheel);
// mouse Y and the wheel are positive upward / away from the player.
//
// Besides the table, every keyboard key is passed through as a raw key by its SDL
// name (so "C" reaches keyDown("C")), every pad button as the raw key "Pad " + its
// name ("Pad x", so a settings screen can capture it), and padKeys press raw keys from
// pad buttons. The router also tells the virtual input which device was used last.
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

union SDL_Event;
struct _SDL_GameController;

namespace furrow {
class VirtualInput;
}

namespace furrow::window {

// The raw key a pad button presses: "Pad a".
inline std::string padKeyName(const std::string& pad) { return "Pad " + pad; }

struct AxisBinding {
    std::vector<std::string> negative, positive;   // key names
    std::string pad;                                // "" none, "leftx", "-lefty", ...
    // Seconds a held key takes to move the axis from rest to full (back to rest in half
    // that); 0 jumps at once. A key has no in-between, so a ramp gives it the gradual
    // travel a stick has; the stick itself is never ramped.
    float keyRamp = 0.0f;
};

struct ButtonBinding {
    std::vector<std::string> keys;
    std::vector<std::string> pad;
};

struct InputMap {
    std::map<std::string, AxisBinding> axes;
    std::map<std::string, ButtonBinding> buttons;
    std::map<std::string, std::vector<std::string>> padKeys;
    std::map<std::string, float> mouse;
    float padDeadZone = 0.2f;

    // Arrows and WASD to Horizontal/Vertical (and the left stick; steering keys ramp
    // over 0.3 s), M and pad A to Mount, Escape and pad Start to Pause, N and pad Y to
    // Machine, C and pad Back to Camera, the D-pad, A and B to the menu keys Up, Down,
    // Left, Right, Return and Escape, mouse at 0.1.
    static InputMap builtIn();
    // False with a message naming the first bad entry (an unknown key or pad name, a
    // value of the wrong kind).
    static bool fromJson(const nlohmann::json& j, InputMap& out, std::string& error);
    nlohmann::json toJson() const;
    // The file's table; the built-in one when the file is missing, or (after one error
    // line naming the file and the fault) when it cannot be used.
    static InputMap loadOrBuiltIn(const std::filesystem::path& file);
};

// Applies SDL events to a VirtualInput through a table. Pointer positions are in
// drawable pixels, origin bottom-left; the first finger down drives the pointer, and
// mouse events that SDL makes up from touches are ignored so a tap counts once.
class InputRouter {
public:
    InputRouter(VirtualInput& input, InputMap map);
    ~InputRouter();
    InputRouter(const InputRouter&) = delete;
    InputRouter& operator=(const InputRouter&) = delete;

    // windowSize in SDL window units, drawableSize in pixels (they differ on high-DPI screens).
    void handle(const SDL_Event& event, glm::ivec2 windowSize, glm::ivec2 drawableSize);
    // Writes the axes and the mouse deltas gathered since the last call; once per frame,
    // with the real seconds since the last call (for key ramps). An axis is written only
    // when the devices' value for it changed, so a value set by another writer holds
    // while the keys, pad and mouse are idle.
    void beginFrame(float seconds);
    // A pad button by its SDL name ("a", "dpdown"), as the pad's event would set it.
    void padButton(const std::string& name, bool held) { padButtonChanged(name, held); }
    static bool knownPadButton(const std::string& name);
    // Lets go of everything held (focus lost): keys, pad, pointer.
    void releaseAll();

    const InputMap& map() const { return map_; }
    // A new table (rebound keys); everything held is let go first.
    void setMap(InputMap map) {
        releaseAll();
        map_ = std::move(map);
    }

private:
    void setSource(const std::string& button, const std::string& source, bool held);
    void keyChanged(int keycode, bool held);
    void padButtonChanged(const std::string& name, bool held);
    void pointerFromFingers(glm::ivec2 drawableSize);
    void writeAxis(const std::string& axis, float value);

    VirtualInput& input_;
    InputMap map_;
    std::set<int> keysHeld_;
    std::set<std::string> padButtonsHeld_;
    std::map<std::string, float> padAxes_;
    std::map<std::string, float> keyAxes_;      // the ramped key part of each axis
    std::map<std::string, float> deviceAxes_;   // what the devices last wrote to each axis
    std::map<std::string, std::set<std::string>> buttonSources_;
    glm::vec2 mouseDelta_{0.0f};
    float wheel_ = 0.0f;
    bool mouseHeld_ = false;
    std::vector<std::pair<long long, glm::vec2>> fingers_;   // id, normalised position, in touch order
    std::vector<_SDL_GameController*> pads_;
};

}  // namespace furrow::window
