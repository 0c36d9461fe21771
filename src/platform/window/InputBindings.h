#pragma once
// The player's own key bindings: overrides of the input table kept in the settings key
// "input.bindings" as JSON, {"buttons": {"Mount": {"keys": ["K"]}}}. A button named
// there takes exactly the keys given; everything else keeps the table's binding.
//
// A rebinding is refused, with a message for the player, when the key is unknown, the
// button is not in the table, or the key already works another button or an axis, so
// no key ever does two things.
#include <string>

#include "platform/window/InputMap.h"

namespace furrow {
class SettingsStore;
}

namespace furrow::window {

constexpr const char* kBindingsKey = "input.bindings";

// base with the stored overrides applied; a damaged value is reported once (naming the
// key) and ignored, so the table's bindings stay usable.
InputMap withStoredBindings(InputMap base, const SettingsStore& settings);
// Binds button to key alone and stores it; false with the reason in message.
bool rebindKey(SettingsStore& settings, const InputMap& table, const std::string& button, const std::string& key,
               std::string& message);
// Back to the table's bindings.
void resetBindings(SettingsStore& settings);

}  // namespace furrow::window
