#pragma once
// Virtual input: named buttons and axes, and raw keys and pointer state, fed by
// on-screen controls, the keyboard and gamepad, the driver, and code.
//
// "Went down this frame": a press made during frame N or between frames N and N+1 is
// seen as down during frame N+1 (and held from then on); a release likewise as up.
// A press and release between the same two frames still give one down frame.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

namespace furrow {

// The device the player touched last: hints name the pad's buttons after a pad press.
enum class InputDevice { Keyboard, Pad, Pointer };

class VirtualInput {
public:
    static VirtualInput& current();
    VirtualInput();
    ~VirtualInput();

    // Buttons ("Mount", ...). Press and release are idempotent.
    void press(std::string_view button);
    void release(std::string_view button);
    bool buttonDown(std::string_view button) const;   // went down this frame
    bool button(std::string_view button) const;       // held
    bool buttonUp(std::string_view button) const;     // went up this frame

    // Axes ("Horizontal", "Vertical", "Mouse X", "Mouse Y", "Mouse ScrollWheel"), -1..1
    // for sticks, unbounded for mouse deltas; the input back-end sets mouse deltas each frame.
    void setAxis(std::string_view axis, float value);
    float axis(std::string_view axis) const;

    // Raw keys by name ("C", "Space", "Escape"), with the same down/up rule as buttons.
    void setKey(std::string_view key, bool held);
    bool keyDown(std::string_view key) const;
    bool key(std::string_view key) const;
    bool keyUp(std::string_view key) const;

    // Pointer (mouse or first touch) in screen pixels, origin bottom-left.
    void setPointer(const glm::vec2& position, bool held);
    glm::vec2 pointerPosition() const { return pointer_; }
    bool pointerHeld() const { return pointerHeld_; }
    void setTouchCount(int n) { touchCount_ = n; }
    int touchCount() const { return touchCount_; }

    InputDevice lastDevice() const { return lastDevice_; }
    void setLastDevice(InputDevice d) { lastDevice_ = d; }
    // Raw keys that went down this frame, in name order ("press a key" capture).
    std::vector<std::string> keysDown() const;

    // Every button, key and axis named so far (an input recording walks them).
    std::vector<std::string> buttonNames() const;
    std::vector<std::string> keyNames() const;
    std::vector<std::string> axisNames() const;

    // Called by the engine at the start of frame `frame`.
    void beginFrame(std::int64_t frame);
    void clear();

private:
    struct State {
        bool held = false;
        std::int64_t downFrame = -1;   // the frame in which it reads as down
        std::int64_t upFrame = -1;
    };
    State& state(std::unordered_map<std::string, State>& map, std::string_view name);
    const State* find(const std::unordered_map<std::string, State>& map, std::string_view name) const;
    void set(std::unordered_map<std::string, State>& map, std::string_view name, bool held);

    std::unordered_map<std::string, State> buttons_;
    std::unordered_map<std::string, State> keys_;
    std::unordered_map<std::string, float> axes_;
    std::int64_t frame_ = 0;       // the frame being run (or last run, between frames)
    glm::vec2 pointer_{0.0f};
    bool pointerHeld_ = false;
    int touchCount_ = 0;
    InputDevice lastDevice_ = InputDevice::Keyboard;
};

}  // namespace furrow
