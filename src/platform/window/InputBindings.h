#pragma once
// The player's own bindings: overrides of the input table kept in the settings key
// "input.bindings" as JSON, {"buttons": {"Mount": {"keys": ["K"], "pad": ["x"]}}}. A
// button named there takes exactly the keys (or pad buttons) given; everything else
// keeps the table's binding.
//
// A rebinding is refused, with a message for the player, when the key is unknown, the
// button is not in the table, or the key already works another button or an axis, so
// no key ever does two things. Return, Tab (the menus) and F12 (screenshots) are never
// bound. Pad buttons likewise; the pad's B is kept for going back in the menus.
#include <filesystem>
#include <string>

#include "platform/input/ControlBindings.h"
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
bool rebindPad(SettingsStore& settings, const InputMap& table, const std::string& button, const std::string& pad,
               std::string& message);
// Back to the table's bindings.
void resetBindings(SettingsStore& settings);

// The engine's ControlBindings: the input table (assets/input.json) with the stored
// overrides, in headless and window runs alike.
class StoredBindings final : public ControlBindings {
public:
    // Adds one to the engine unless it has one; it lives as long as the engine.
    static StoredBindings& install(Engine& engine);
    StoredBindings(SettingsStore& settings, InputMap table) : settings_(settings), table_(std::move(table)) {}

    const InputMap& table() const { return table_; }
    std::vector<Control> controls() const override;
    bool rebindKey(const std::string& button, const std::string& key, std::string& message) override;
    bool rebindPad(const std::string& button, const std::string& pad, std::string& message) override;
    void reset() override;

private:
    SettingsStore& settings_;
    InputMap table_;
    mutable std::string seen_;   // the stored value the cache was made from
    mutable std::vector<Control> cache_;
    mutable bool cached_ = false;
};

}  // namespace furrow::window
