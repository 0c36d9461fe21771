/*
 * Lays the player's stored overrides over the input table and writes new ones after checking them.
 * The settings text is the only lasting state: a rebinding reads it, changes one entry and stores
 * it again, and withStoredBindings merges it into a copy of the table whenever the bindings in
 * force are needed. StoredBindings ties this to an engine's settings and table, and caches the
 * merged list by the text it was made from.
 */
#include "platform/window/InputBindings.h"

#include <algorithm>
#include <map>
#include <memory>

#include <SDL.h>

#include "platform/log/Log.h"
#include "platform/scene/AssetCache.h"
#include "platform/store/SettingsStore.h"

namespace furrow::window {
using nlohmann::json;

namespace {

// The pad's B goes back in every menu; binding it would leave a menu without a way out.
constexpr const char* kMenuBackPad = "b";
// Keys the menus and the window keep for themselves.
constexpr const char* kKeptKeys[] = {"Return", "Keypad Enter", "Tab", "F12"};

// Parsing runs with exceptions off, so broken text gives a value that is not an object and ends in
// the warning. After this check callers may treat "buttons", if present, as an object; its entries
// are still unchecked.
json storedOverrides(const SettingsStore& settings) {
    if (!settings.hasKey(kBindingsKey)) return json::object();
    const std::string text = settings.getString(kBindingsKey);
    json j = json::parse(text, nullptr, false);
    if (j.is_object() && (!j.contains("buttons") || j["buttons"].is_object())) return j;
    log::warn("setting ", kBindingsKey, " is not a bindings object; the input table's bindings are used");
    return json::object();
}

// Compared by keycode, so "k" and "K" count as the same key. Two unknown names would also compare
// equal, so rebind rules those out first.
bool sameKey(const std::string& a, const std::string& b) { return SDL_GetKeyFromName(a.c_str()) == SDL_GetKeyFromName(b.c_str()); }

bool anyOf(const std::vector<std::string>& names, const std::string& name, bool keys) {
    return std::any_of(names.begin(), names.end(), [&](const std::string& n) { return keys ? sameKey(n, name) : n == name; });
}

std::string padAxisOf(const std::string& entry) { return !entry.empty() && entry[0] == '-' ? entry.substr(1) : entry; }

// Which button or axis already uses the key (keys) or pad button (!keys); "" for none.
std::string usedBy(const InputMap& current, const std::string& button, const std::string& name, bool keys) {
    // The button being rebound is skipped, so giving it a key it already has is not a conflict.
    for (const auto& [other, b] : current.buttons)
        if (other != button && anyOf(keys ? b.keys : b.pad, name, keys)) return other;
    for (const auto& [axis, a] : current.axes) {
        if (keys && (anyOf(a.negative, name, true) || anyOf(a.positive, name, true))) return axis;
        if (!keys && padAxisOf(a.pad) == name) return axis;
    }
    return {};
}

bool rebind(SettingsStore& settings, const InputMap& table, const std::string& button, const std::string& name,
            bool keys, std::string& message) {
    // Conflicts are checked against the bindings in force, not the bare table: a key the player
    // has moved away from a button is free again.
    const InputMap current = withStoredBindings(table, settings);
    if (!current.buttons.count(button)) {
        message = "There is no control called " + button + ".";
        return false;
    }
    const std::string shown = keys ? name : ControlBindings::padLabel(name);
    // This has to come before the comparisons below, because every unknown key name maps to
    // SDLK_UNKNOWN and would match any other unknown one.
    if (keys ? SDL_GetKeyFromName(name.c_str()) == SDLK_UNKNOWN : !InputRouter::knownPadButton(name)) {
        message = "'" + name + "' is not a " + (keys ? "key." : "pad button.");
        return false;
    }
    for (const char* kept : kKeptKeys)
        if (keys && sameKey(name, kept)) {
            message = name + (std::string(kept) == "F12" ? " takes screenshots." : " works the menus.") + " Choose another key.";
            return false;
        }
    if (!keys && name == kMenuBackPad) {
        message = "The pad's B goes back in the menus. Choose another button.";
        return false;
    }
    // Only buttons can be rebound here, so the hint to rebind the other control first is left out
    // when an axis holds the key.
    if (const std::string other = usedBy(current, button, name, keys); !other.empty()) {
        message = shown + " already works " + other + ". Choose another " + (keys ? "key" : "button") +
                  (current.buttons.count(other) ? " or rebind " + other + " first." : ".");
        return false;
    }
    // Starts from the stored overrides rather than the merged map, so only what the player changed
    // is saved and the other buttons keep following the table.
    json overrides = storedOverrides(settings);
    // Indexing creates a missing "buttons" or button entry as null, which the next line turns into
    // an object.
    json& entry = overrides["buttons"][button];
    if (!entry.is_object()) entry = json::object();
    // Replaces one list and leaves the other alone: {"pad": ["x"]} bound to key K becomes {"keys":
    // ["K"], "pad": ["x"]}.
    entry[keys ? "keys" : "pad"] = json::array({name});
    settings.setString(kBindingsKey, overrides.dump());
    message = button + " is now " + (keys ? "" : "pad ") + shown + ".";
    return true;
}

}  // namespace

InputMap withStoredBindings(InputMap base, const SettingsStore& settings) {
    const json overrides = storedOverrides(settings);
    if (!overrides.contains("buttons")) return base;
    for (const auto& [button, b] : overrides["buttons"].items()) {
        auto it = base.buttons.find(button);
        // An entry needs at least one of the two lists, and a wrong type in either rejects the
        // whole entry, so a button is never half overridden by a malformed one.
        const bool usable = b.is_object() && (b.contains("keys") || b.contains("pad")) &&
                            (!b.contains("keys") || b["keys"].is_array()) && (!b.contains("pad") || b["pad"].is_array());
        if (it == base.buttons.end() || !usable) {
            log::warn("setting ", kBindingsKey, ": the binding of '", button, "' is not usable; kept as in the table");
            continue;
        }
        if (b.contains("keys")) {
            std::vector<std::string> keys;
            // Unknown names are dropped one by one. If none is left, or the list was empty, the
            // button ends up with no key at all.
            for (const auto& k : b["keys"])
                if (k.is_string() && SDL_GetKeyFromName(k.get<std::string>().c_str()) != SDLK_UNKNOWN) keys.push_back(k);
            it->second.keys = keys;
        }
        if (b.contains("pad")) {
            std::vector<std::string> pads;
            for (const auto& p : b["pad"])
                if (p.is_string() && InputRouter::knownPadButton(p.get<std::string>())) pads.push_back(p);
            it->second.pad = pads;
        }
    }
    return base;
}

bool rebindKey(SettingsStore& settings, const InputMap& table, const std::string& button, const std::string& key,
               std::string& message) {
    return rebind(settings, table, button, key, true, message);
}

bool rebindPad(SettingsStore& settings, const InputMap& table, const std::string& button, const std::string& pad,
               std::string& message) {
    return rebind(settings, table, button, pad, false, message);
}

// An object without "buttons" is a valid value that overrides nothing.
void resetBindings(SettingsStore& settings) { settings.setString(kBindingsKey, "{}"); }

StoredBindings& StoredBindings::install(Engine& engine) {
    if (auto* b = engine.system<StoredBindings>()) return *b;
    // Kept per engine address, like the widget system; an entry of an ended engine is replaced.
    static std::map<const Engine*, std::unique_ptr<StoredBindings>> owned;
    auto& slot = owned[&engine];
    // The old object is taken out of the engine before the assignment below destroys it.
    if (slot) engine.removeSystem(slot.get());
    slot = std::make_unique<StoredBindings>(engine.settings(),
                                            InputMap::loadOrBuiltIn(engine.assets().assetsDir() / "input.json"));
    engine.addSystem(slot.get());
    return *slot;
}

std::vector<ControlBindings::Control> StoredBindings::controls() const {
    const std::string now = settings_.hasKey(kBindingsKey) ? settings_.getString(kBindingsKey) : std::string();
    // The stored text is the cache key, so a change made past this object is noticed too. cached_
    // tells a first call from a cache made while nothing was stored.
    if (cached_ && now == seen_) return cache_;
    cache_.clear();
    for (const auto& [button, b] : withStoredBindings(table_, settings_).buttons) cache_.push_back({button, b.keys, b.pad});
    seen_ = now;
    cached_ = true;
    return cache_;
}

bool StoredBindings::rebindKey(const std::string& button, const std::string& key, std::string& message) {
    // The namespace is spelled out because the member of the same name hides the free function.
    return window::rebindKey(settings_, table_, button, key, message);
}

bool StoredBindings::rebindPad(const std::string& button, const std::string& pad, std::string& message) {
    return window::rebindPad(settings_, table_, button, pad, message);
}

void StoredBindings::reset() { resetBindings(settings_); }

}  // namespace furrow::window
