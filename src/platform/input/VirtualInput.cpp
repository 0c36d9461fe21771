/*
 * Stores input as frame numbers instead of events: a press or release stamps the button or key
 * with the frame in which it is to read as changed, and the queries compare the stamps with the
 * current frame. Moving to a new frame therefore only changes that number, with nothing to reset.
 * Buttons and keys share the stamping code over separate maps, while axes and the pointer simply
 * hold their latest value.
 */
#include "platform/input/VirtualInput.h"

#include <algorithm>

namespace furrow {
namespace {
VirtualInput* g_current = nullptr;
}

VirtualInput& VirtualInput::current() {
    static VirtualInput fallback;
    return g_current ? *g_current : fallback;
}

VirtualInput::VirtualInput() {
    // The first instance keeps the place; one built while it lives does not replace it.
    if (!g_current) g_current = this;
}

VirtualInput::~VirtualInput() {
    if (g_current == this) g_current = nullptr;
}

VirtualInput::State& VirtualInput::state(std::unordered_map<std::string, State>& map, std::string_view name) {
    auto it = map.find(std::string(name));
    if (it == map.end()) it = map.emplace(std::string(name), State{}).first;
    return it->second;
}

const VirtualInput::State* VirtualInput::find(const std::unordered_map<std::string, State>& map, std::string_view name) const {
    auto it = map.find(std::string(name));
    return it == map.end() ? nullptr : &it->second;
}

// Repeats of the same state return early, so a repeated press gives no second down frame. A press
// in frame 10 stamps down = 11; a release still in frame 10 finds 11 > 10 and stamps up = 12, so
// the tap reads as down in 11 and up in 12.
void VirtualInput::set(std::unordered_map<std::string, State>& map, std::string_view name, bool held) {
    State& s = state(map, name);
    if (s.held == held) return;
    s.held = held;
    if (held) s.downFrame = frame_ + 1;
    else {
        // A release before the down frame was seen keeps the down frame and ends one later.
        s.upFrame = s.downFrame > frame_ ? s.downFrame + 1 : frame_ + 1;
    }
}

void VirtualInput::press(std::string_view b) { set(buttons_, b, true); }
void VirtualInput::release(std::string_view b) { set(buttons_, b, false); }

bool VirtualInput::buttonDown(std::string_view b) const {
    auto* s = find(buttons_, b);
    return s && s->downFrame == frame_;
}
bool VirtualInput::button(std::string_view b) const {
    auto* s = find(buttons_, b);
    if (!s) return false;
    // A press not yet due reads as not held, so this turns true in the same frame as buttonDown.
    if (s->held) return s->downFrame <= frame_;
    // Keeps a tap visible although it is already released: with down = 11 and up = 12 it reads as
    // held in frame 11 alone.
    return s->downFrame <= frame_ && s->upFrame > frame_;
}
bool VirtualInput::buttonUp(std::string_view b) const {
    auto* s = find(buttons_, b);
    return s && s->upFrame == frame_;
}

void VirtualInput::setKey(std::string_view k, bool held) { set(keys_, k, held); }
bool VirtualInput::keyDown(std::string_view k) const {
    auto* s = find(keys_, k);
    return s && s->downFrame == frame_;
}
bool VirtualInput::key(std::string_view k) const {
    auto* s = find(keys_, k);
    if (!s) return false;
    if (s->held) return s->downFrame <= frame_;
    return s->downFrame <= frame_ && s->upFrame > frame_;
}
bool VirtualInput::keyUp(std::string_view k) const {
    auto* s = find(keys_, k);
    return s && s->upFrame == frame_;
}

void VirtualInput::setAxis(std::string_view a, float value) {
    if (value != value) value = 0.0f;  // NaN never reaches the game
    axes_[std::string(a)] = value;
}

float VirtualInput::axis(std::string_view a) const {
    auto it = axes_.find(std::string(a));
    return it == axes_.end() ? 0.0f : it->second;
}

void VirtualInput::setPointer(const glm::vec2& position, bool held) {
    pointer_ = position;
    pointerHeld_ = held;
}

std::vector<std::string> VirtualInput::buttonNames() const {
    std::vector<std::string> names;
    for (auto& [name, s] : buttons_) names.push_back(name);
    return names;
}

std::vector<std::string> VirtualInput::keyNames() const {
    std::vector<std::string> names;
    for (auto& [name, s] : keys_) names.push_back(name);
    return names;
}

std::vector<std::string> VirtualInput::keysDown() const {
    std::vector<std::string> names;
    for (auto& [name, s] : keys_)
        if (s.downFrame == frame_) names.push_back(name);
    // The hash map has no fixed order, so the names are sorted here; the other name lists are left
    // unsorted.
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> VirtualInput::axisNames() const {
    std::vector<std::string> names;
    for (auto& [name, v] : axes_) names.push_back(name);
    return names;
}

// Stamps are set one frame ahead and down and up are tested for equality, so frame numbers must
// rise by one: a skipped number loses the changes due in it.
void VirtualInput::beginFrame(std::int64_t frame) {
    frame_ = frame;
}

// Drops the stamps as well, so a held button vanishes without an up frame. The frame number,
// pointer position and last device stay.
void VirtualInput::clear() {
    buttons_.clear();
    keys_.clear();
    axes_.clear();
    pointerHeld_ = false;
    touchCount_ = 0;
}

}  // namespace furrow
