/*
 * Reads, checks and writes the input table, and routes SDL events through it into VirtualInput.
 * InputRouter::handle passes buttons, keys and the pointer on at once, but only gathers mouse
 * motion, wheel steps and stick positions; beginFrame turns these and the held keys into axis
 * values once a frame. Events should therefore be handled before beginFrame for them to count in
 * that frame. What is held is remembered by device, so several keys or pad buttons can share one
 * control and releaseAll can undo them.
 */
#include "platform/window/InputMap.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include <SDL.h>

#include "platform/input/VirtualInput.h"
#include "platform/log/Log.h"

namespace furrow::window {
using nlohmann::json;

namespace {

bool knownKey(const std::string& name) { return SDL_GetKeyFromName(name.c_str()) != SDLK_UNKNOWN; }

// A leading minus means the axis is reversed: "-lefty" names the SDL axis "lefty".
std::string padAxisName(const std::string& entry) { return !entry.empty() && entry[0] == '-' ? entry.substr(1) : entry; }

bool knownPadAxis(const std::string& entry) {
    return SDL_GameControllerGetAxisFromString(padAxisName(entry).c_str()) != SDL_CONTROLLER_AXIS_INVALID;
}

bool knownPadButton(const std::string& name) { return InputRouter::knownPadButton(name); }

// Appends to out as it goes and stops at the first bad name, so out may hold part of the list on
// failure. The callers read into a map they then discard.
bool readNames(const json& j, const std::string& where, bool (*known)(const std::string&), const char* kind,
               std::vector<std::string>& out, std::string& error) {
    if (!j.is_array()) {
        error = where + ": expected a list of " + kind + " names";
        return false;
    }
    for (const auto& n : j) {
        // The type is tested first because get<std::string>() throws on anything else.
        if (!n.is_string() || !known(n.get<std::string>())) {
            error = where + ": unknown " + kind + " " + n.dump();
            return false;
        }
        out.push_back(n.get<std::string>());
    }
    return true;
}

}  // namespace

InputMap InputMap::builtIn() {
    InputMap m;
    // The last value is keyRamp: a held key takes 0.3 seconds to bring the axis from 0 to 1.
    m.axes["Horizontal"] = {{"Left", "A"}, {"Right", "D"}, "leftx", 0.3f};
    // SDL's stick Y grows downwards, so the minus makes pushing the stick up positive, like the Up
    // key.
    m.axes["Vertical"] = {{"Down", "S"}, {"Up", "W"}, "-lefty"};
    m.buttons["Mount"] = {{"M"}, {"a"}};
    m.buttons["Pause"] = {{"Escape"}, {"start"}};
    m.buttons["Machine"] = {{"N"}, {"y"}};
    m.buttons["Camera"] = {{"C"}, {"back"}};
    m.buttons["Vehicle"] = {{"V"}, {"x"}};
    m.buttons["Task"] = {{"T"}, {"rightshoulder"}};
    // The menus' focus keys from the pad.
    m.padKeys["Up"] = {"dpup"};
    m.padKeys["Down"] = {"dpdown"};
    m.padKeys["Left"] = {"dpleft"};
    m.padKeys["Right"] = {"dpright"};
    // The pad's "a" also works Mount above. padButtonChanged goes through both tables, so one
    // press does both.
    m.padKeys["Return"] = {"a"};
    m.padKeys["Escape"] = {"b"};
    m.mouse = {{"Mouse X", 0.1f}, {"Mouse Y", 0.1f}, {"Mouse ScrollWheel", 0.1f}};
    return m;
}

// Fills a fresh map and moves it to out only once everything has passed, so a failure leaves out
// untouched. A section the JSON lacks is not filled in from builtIn(). The first problem found
// ends the reading, with its place in error.
bool InputMap::fromJson(const json& j, InputMap& out, std::string& error) {
    InputMap m;
    if (!j.is_object()) {
        error = "expected an object with \"axes\", \"buttons\", \"padKeys\" and \"mouse\"";
        return false;
    }
    for (const auto& [key, value] : j.items()) {
        // Unknown entries are refused so that a misspelt section does not go unnoticed. Names
        // starting with "//" are let through as notes.
        if (key != "axes" && key != "buttons" && key != "padKeys" && key != "mouse" && key != "padDeadZone" &&
            key.rfind("//", 0) != 0) {
            error = "unknown entry \"" + key + "\"";
            return false;
        }
    }
    if (j.contains("axes")) {
        // The comma expression sets error and then returns false; the same form is used below.
        if (!j["axes"].is_object()) return error = "axes: expected an object", false;
        for (const auto& [name, a] : j["axes"].items()) {
            AxisBinding b;
            std::string where = "axes." + name;
            if (!a.is_object()) return error = where + ": expected an object", false;
            if (a.contains("negative") && !readNames(a["negative"], where + ".negative", knownKey, "key", b.negative, error))
                return false;
            if (a.contains("positive") && !readNames(a["positive"], where + ".positive", knownKey, "key", b.positive, error))
                return false;
            if (a.contains("pad")) {
                if (!a["pad"].is_string() || !knownPadAxis(a["pad"].get<std::string>()))
                    return error = where + ".pad: unknown pad axis " + a["pad"].dump(), false;
                b.pad = a["pad"].get<std::string>();
            }
            if (a.contains("keyRamp")) {
                // Zero is allowed and means no ramp: beginFrame divides by keyRamp only when it is
                // above zero.
                if (!a["keyRamp"].is_number() || !(a["keyRamp"].get<double>() >= 0.0) || a["keyRamp"].get<double>() > 10.0)
                    return error = where + ".keyRamp: expected seconds from 0 to 10, got " + a["keyRamp"].dump(), false;
                b.keyRamp = a["keyRamp"].get<float>();
            }
            m.axes[name] = b;
        }
    }
    if (j.contains("buttons")) {
        if (!j["buttons"].is_object()) return error = "buttons: expected an object", false;
        for (const auto& [name, a] : j["buttons"].items()) {
            ButtonBinding b;
            std::string where = "buttons." + name;
            if (!a.is_object()) return error = where + ": expected an object", false;
            if (a.contains("keys") && !readNames(a["keys"], where + ".keys", knownKey, "key", b.keys, error)) return false;
            if (a.contains("pad") && !readNames(a["pad"], where + ".pad", knownPadButton, "pad button", b.pad, error))
                return false;
            m.buttons[name] = b;
        }
    }
    if (j.contains("padKeys")) {
        if (!j["padKeys"].is_object()) return error = "padKeys: expected an object", false;
        for (const auto& [key, a] : j["padKeys"].items()) {
            if (!knownKey(key)) return error = "padKeys: unknown key \"" + key + "\"", false;
            if (!readNames(a, "padKeys." + key, knownPadButton, "pad button", m.padKeys[key], error)) return false;
        }
    }
    if (j.contains("mouse")) {
        if (!j["mouse"].is_object()) return error = "mouse: expected an object", false;
        for (const auto& [axis, scale] : j["mouse"].items()) {
            if (axis != "Mouse X" && axis != "Mouse Y" && axis != "Mouse ScrollWheel")
                return error = "mouse: unknown axis \"" + axis + "\"", false;
            if (!scale.is_number()) return error = "mouse." + axis + ": expected a number", false;
            m.mouse[axis] = scale.get<float>();
        }
    }
    if (j.contains("padDeadZone")) {
        const auto& d = j["padDeadZone"];
        // 1 itself is refused because beginFrame divides by 1 - padDeadZone. The test is made on
        // the float, so 0.999999999, which rounds to 1, is refused as well.
        if (!d.is_number() || d.get<float>() < 0.0f || d.get<float>() >= 1.0f)
            return error = "padDeadZone: expected a number from 0 up to 1", false;
        m.padDeadZone = d.get<float>();
    }
    out = std::move(m);
    return true;
}

json InputMap::toJson() const {
    json j;
    for (const auto& [name, a] : axes) {
        json e{{"negative", a.negative}, {"positive", a.positive}};
        // Left out when unset, since fromJson accepts only the name of a known pad axis here.
        if (!a.pad.empty()) e["pad"] = a.pad;
        if (a.keyRamp > 0.0f) e["keyRamp"] = a.keyRamp;
        j["axes"][name] = e;
    }
    for (const auto& [name, b] : buttons) j["buttons"][name] = {{"keys", b.keys}, {"pad", b.pad}};
    for (const auto& [key, pads] : padKeys) j["padKeys"][key] = pads;
    for (const auto& [axis, scale] : mouse) j["mouse"][axis] = scale;
    j["padDeadZone"] = padDeadZone;
    return j;
}

// Always gives a usable table. A missing file is an ordinary case and logged as debug; one that is
// there but cannot be used is logged as an error with the reason.
InputMap InputMap::loadOrBuiltIn(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) {
        log::debug("input table ", file.string(), " not found; using the built-in table");
        return builtIn();
    }
    std::string error;
    InputMap m;
    try {
        // The two flags make the parser throw on bad syntax, which the catch below turns into the
        // error text, and skip comments in the file.
        json j = json::parse(in, nullptr, true, true);
        if (fromJson(j, m, error)) return m;
    } catch (const std::exception& e) {
        error = e.what();
    }
    log::error("input table ", file.string(), " cannot be used (", error, "); using the built-in table");
    return builtIn();
}

// ---------------------------------------------------------------------------------

bool InputRouter::knownPadButton(const std::string& name) {
    return SDL_GameControllerGetButtonFromString(name.c_str()) != SDL_CONTROLLER_BUTTON_INVALID;
}

InputRouter::InputRouter(VirtualInput& input, InputMap map) : input_(input), map_(std::move(map)) {}

// The router owns the pads it opened in handle(), and they stay open until they are unplugged or
// it is destroyed.
InputRouter::~InputRouter() {
    for (auto* pad : pads_) SDL_GameControllerClose(pad);
}

// A button is down while at least one source holds it. With M and the pad's "a" both on Mount,
// pressing M presses it, adding "a" changes nothing, letting go of M keeps it down, and only
// letting go of "a" releases it. As the sources form a set, a repeated event from the same source
// has no effect.
void InputRouter::setSource(const std::string& button, const std::string& source, bool held) {
    auto& sources = buttonSources_[button];
    bool was = !sources.empty();
    if (held)
        sources.insert(source);
    else
        sources.erase(source);
    bool now = !sources.empty();
    if (now && !was) input_.press(button);
    if (!now && was) input_.release(button);
}

// Also called by releaseAll with held false, so only a press may change the last device used.
void InputRouter::keyChanged(int keycode, bool held) {
    if (held) {
        keysHeld_.insert(keycode);
        input_.setLastDevice(InputDevice::Keyboard);
    } else {
        keysHeld_.erase(keycode);
    }
    std::string name = SDL_GetKeyName(SDL_Keycode(keycode));
    if (!name.empty()) input_.setKey(name, held);
    // Names are compared by keycode, so the spelling in the table need not match SDL's own. One
    // key may work several buttons.
    for (const auto& [button, b] : map_.buttons)
        for (const auto& k : b.keys)
            if (SDL_GetKeyFromName(k.c_str()) == keycode) setSource(button, "key:" + k, held);
}

// padButtonsHeld_ has to be updated first, because the padKeys loop below reads it.
void InputRouter::padButtonChanged(const std::string& name, bool held) {
    if (held) {
        padButtonsHeld_.insert(name);
        input_.setLastDevice(InputDevice::Pad);
    } else {
        padButtonsHeld_.erase(name);
    }
    input_.setKey(padKeyName(name), held);
    for (const auto& [button, b] : map_.buttons)
        if (std::find(b.pad.begin(), b.pad.end(), name) != b.pad.end()) setSource(button, "pad:" + name, held);
    for (const auto& [key, pads] : map_.padKeys)
        if (std::find(pads.begin(), pads.end(), name) != pads.end()) {
            // A key fed by several pad buttons stays down until the last of them is let go.
            bool any = std::any_of(pads.begin(), pads.end(), [&](const std::string& p) { return padButtonsHeld_.count(p); });
            input_.setKey(key, any);
        }
}

// The finger that has been down longest drives the pointer. SDL gives its position as 0 to 1 from
// the top left, while the pointer is in drawable pixels from the bottom left: (0.25, 0.25) on 800
// by 600 becomes (200, 450). With no finger left the pointer is released where it last was.
void InputRouter::pointerFromFingers(glm::ivec2 drawableSize) {
    input_.setTouchCount(int(fingers_.size()));
    if (fingers_.empty()) {
        input_.setPointer(input_.pointerPosition(), false);
        return;
    }
    glm::vec2 n = fingers_.front().second;
    input_.setPointer({n.x * float(drawableSize.x), (1.0f - n.y) * float(drawableSize.y)}, true);
}

void InputRouter::handle(const SDL_Event& e, glm::ivec2 windowSize, glm::ivec2 drawableSize) {
    // Mouse events come in window units, which differ from drawable pixels on high-density
    // screens. With an 800 by 600 window and a 1600 by 1200 drawable, the mouse at (100, 50) gives
    // (200, 1100). A zero window size falls back to a factor of 1 instead of dividing by it.
    glm::vec2 toPixels{windowSize.x > 0 ? float(drawableSize.x) / float(windowSize.x) : 1.0f,
                       windowSize.y > 0 ? float(drawableSize.y) / float(windowSize.y) : 1.0f};
    auto pointerAt = [&](int x, int y) {
        return glm::vec2(float(x) * toPixels.x, float(drawableSize.y) - float(y) * toPixels.y);
    };
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // Repeats of a held key carry no change of state.
            if (e.key.repeat) break;
            keyChanged(e.key.keysym.sym, e.type == SDL_KEYDOWN);
            break;
        case SDL_MOUSEMOTION:
            // SDL also sends touches as mouse events under this id; the finger cases below already
            // handle them.
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            // Summed because several motions can arrive in one frame. Y is negated so that moving
            // up is positive.
            mouseDelta_ += glm::vec2(float(e.motion.xrel), -float(e.motion.yrel));
            if (fingers_.empty()) input_.setPointer(pointerAt(e.motion.x, e.motion.y), mouseHeld_);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            // Kept up to date even while a finger owns the pointer, so the next mouse motion after
            // the touch reports the right state.
            mouseHeld_ = e.type == SDL_MOUSEBUTTONDOWN;
            if (mouseHeld_) input_.setLastDevice(InputDevice::Pointer);
            if (fingers_.empty()) input_.setPointer(pointerAt(e.button.x, e.button.y), mouseHeld_);
            break;
        case SDL_MOUSEWHEEL:
            if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
            // With a flipped wheel direction SDL reports the opposite sign, so it is turned back.
            wheel_ += float(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y);
            break;
        case SDL_FINGERDOWN:
            fingers_.push_back({static_cast<long long>(e.tfinger.fingerId), {e.tfinger.x, e.tfinger.y}});
            pointerFromFingers(drawableSize);
            break;
        case SDL_FINGERMOTION:
            for (auto& f : fingers_)
                if (f.first == static_cast<long long>(e.tfinger.fingerId)) f.second = {e.tfinger.x, e.tfinger.y};
            pointerFromFingers(drawableSize);
            break;
        case SDL_FINGERUP: {
            auto id = static_cast<long long>(e.tfinger.fingerId);
            // The pointer is released where the finger lifted before the next finger takes over.
            if (!fingers_.empty() && fingers_.front().first == id) {
                input_.setPointer({e.tfinger.x * float(drawableSize.x), (1.0f - e.tfinger.y) * float(drawableSize.y)}, false);
            }
            // Only the count is updated here; a finger that is still down takes the pointer at its
            // next motion event.
            std::erase_if(fingers_, [&](const auto& f) { return f.first == id; });
            input_.setTouchCount(int(fingers_.size()));
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            // In this event "which" is a device index, but in the removal event below it is an
            // instance id, hence the different lookup there.
            if (SDL_IsGameController(e.cdevice.which))
                if (auto* pad = SDL_GameControllerOpen(e.cdevice.which)) pads_.push_back(pad);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            for (auto it = pads_.begin(); it != pads_.end(); ++it)
                if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) == e.cdevice.which) {
                    SDL_GameControllerClose(*it);
                    // Erasing invalidates the iterator, so the loop has to end here.
                    pads_.erase(it);
                    break;
                }
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const char* name = SDL_GameControllerGetStringForButton(SDL_GameControllerButton(e.cbutton.button));
            if (name) padButtonChanged(name, e.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        }
        case SDL_CONTROLLERAXISMOTION: {
            const char* name = SDL_GameControllerGetStringForAxis(SDL_GameControllerAxis(e.caxis.axis));
            // The range is -32768 to 32767, so the lowest value would come out just below -1
            // without the limit.
            if (name) padAxes_[name] = std::max(-1.0f, float(e.caxis.value) / 32767.0f);
            // Half deflection is asked for so that a slightly drifting stick does not take over
            // from the keyboard or pointer.
            if (name && std::abs(padAxes_[name]) > std::max(0.5f, map_.padDeadZone)) input_.setLastDevice(InputDevice::Pad);
            break;
        }
        default: break;
    }
}

// Works out every bound axis from the held keys and the stick, then the mouse axes from the motion
// gathered since the last call. seconds drives only the key ramps; if it is not finite, the keys
// act at once.
void InputRouter::beginFrame(float seconds) {
    for (const auto& [axis, b] : map_.axes) {
        float keys = 0.0f;
        auto held = [&](const std::vector<std::string>& names) {
            return std::any_of(names.begin(), names.end(),
                               [&](const std::string& k) { return keysHeld_.count(SDL_GetKeyFromName(k.c_str())) > 0; });
        };
        // Opposite keys held together cancel out to 0.
        if (held(b.positive)) keys += 1.0f;
        if (held(b.negative)) keys -= 1.0f;
        float& ramped = keyAxes_[axis];
        if (b.keyRamp > 0.0f && std::isfinite(seconds)) {
            // Letting go (or turning the other way) returns twice as fast as it went out.
            const bool returning = keys == 0.0f || keys * ramped < 0.0f;
            // With keyRamp 0.3 and a frame of 0.03 seconds the step is 0.1 on the way out and 0.2
            // on the way back, so ten frames reach 1 and five return to 0. The min and max on the
            // next line stop the ramp exactly at its target.
            const float step = std::max(0.0f, seconds) / b.keyRamp * (returning ? 2.0f : 1.0f);
            ramped = ramped < keys ? std::min(keys, ramped + step) : std::max(keys, ramped - step);
        } else {
            ramped = keys;
        }
        float v = ramped;
        if (!b.pad.empty()) {
            auto it = padAxes_.find(padAxisName(b.pad));
            if (it != padAxes_.end() && std::abs(it->second) > map_.padDeadZone) {
                // Rescaled so the stick still reaches +-1 past the dead zone.
                float s = (std::abs(it->second) - map_.padDeadZone) / (1.0f - map_.padDeadZone);
                v += std::copysign(s, it->second) * (b.pad[0] == '-' ? -1.0f : 1.0f);
            }
        }
        // Keys and stick are added, so both pushed the same way could pass 1 without the limit.
        writeAxis(axis, std::clamp(v, -1.0f, 1.0f));
    }
    auto scale = [&](const char* axis) {
        auto it = map_.mouse.find(axis);
        return it == map_.mouse.end() ? 0.0f : it->second;
    };
    // Mouse axes are not limited to 1: 25 units of motion at a scale of 0.1 give 2.5. An axis
    // missing from the table has scale 0 and stays at rest.
    writeAxis("Mouse X", mouseDelta_.x * scale("Mouse X"));
    writeAxis("Mouse Y", mouseDelta_.y * scale("Mouse Y"));
    writeAxis("Mouse ScrollWheel", wheel_ * scale("Mouse ScrollWheel"));
    // Cleared after use, so a frame without motion brings the mouse axes back to 0.
    mouseDelta_ = glm::vec2(0.0f);
    wheel_ = 0.0f;
}

// The devices are one writer among several (a driver script, on-screen controls): an
// axis is written only when what the devices give changes, so an idle keyboard does
// not zero a value someone else set.
void InputRouter::writeAxis(const std::string& axis, float value) {
    float& last = deviceAxes_[axis];   // axes start at rest
    // An exact comparison is enough, as unchanged devices give the same value again.
    if (last == value) return;
    last = value;
    input_.setAxis(axis, value);
}

// Lets go of everything as if each key and button had been released, so buttons in VirtualInput
// get their release too. Opened pads stay open.
void InputRouter::releaseAll() {
    // Loops over copies, because keyChanged and padButtonChanged erase from the sets themselves.
    for (int k : std::set<int>(keysHeld_)) keyChanged(k, false);
    for (const auto& p : std::set<std::string>(padButtonsHeld_)) padButtonChanged(p, false);
    // deviceAxes_ is deliberately not cleared with these: the next beginFrame gets 0 from keys and
    // sticks, sees that it differs from the last value written, and so writes the 0. Clearing
    // keyAxes_ also drops a ramp at once instead of letting it run down.
    padAxes_.clear();
    keyAxes_.clear();
    fingers_.clear();
    input_.setTouchCount(0);
    mouseHeld_ = false;
    input_.setPointer(input_.pointerPosition(), false);
}

}  // namespace furrow::window
