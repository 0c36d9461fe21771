#include "platform/window/InputBindings.h"

#include <algorithm>

#include <SDL.h>

#include "platform/log/Log.h"
#include "platform/store/SettingsStore.h"

namespace furrow::window {
using nlohmann::json;

namespace {

json storedOverrides(const SettingsStore& settings) {
    if (!settings.hasKey(kBindingsKey)) return json::object();
    const std::string text = settings.getString(kBindingsKey);
    json j = json::parse(text, nullptr, false);
    if (j.is_object() && (!j.contains("buttons") || j["buttons"].is_object())) return j;
    log::warn("setting ", kBindingsKey, " is not a bindings object; the input table's bindings are used");
    return json::object();
}

bool sameKey(const std::string& a, const std::string& b) { return SDL_GetKeyFromName(a.c_str()) == SDL_GetKeyFromName(b.c_str()); }

}  // namespace

InputMap withStoredBindings(InputMap base, const SettingsStore& settings) {
    const json overrides = storedOverrides(settings);
    if (!overrides.contains("buttons")) return base;
    for (const auto& [button, b] : overrides["buttons"].items()) {
        auto it = base.buttons.find(button);
        if (it == base.buttons.end() || !b.is_object() || !b.contains("keys") || !b["keys"].is_array()) {
            log::warn("setting ", kBindingsKey, ": the binding of '", button, "' is not usable; kept as in the table");
            continue;
        }
        std::vector<std::string> keys;
        for (const auto& k : b["keys"])
            if (k.is_string() && SDL_GetKeyFromName(k.get<std::string>().c_str()) != SDLK_UNKNOWN) keys.push_back(k);
        it->second.keys = keys;
    }
    return base;
}

bool rebindKey(SettingsStore& settings, const InputMap& table, const std::string& button, const std::string& key,
               std::string& message) {
    const InputMap current = withStoredBindings(table, settings);
    if (!current.buttons.count(button)) {
        message = "There is no control called " + button + ".";
        return false;
    }
    if (SDL_GetKeyFromName(key.c_str()) == SDLK_UNKNOWN) {
        message = "'" + key + "' is not a key.";
        return false;
    }
    for (const auto& [other, b] : current.buttons) {
        if (other == button) continue;
        if (std::any_of(b.keys.begin(), b.keys.end(), [&](const std::string& k) { return sameKey(k, key); })) {
            message = key + " already works " + other + ". Choose another key or rebind " + other + " first.";
            return false;
        }
    }
    for (const auto& [axis, a] : current.axes) {
        auto uses = [&](const std::vector<std::string>& keys) {
            return std::any_of(keys.begin(), keys.end(), [&](const std::string& k) { return sameKey(k, key); });
        };
        if (uses(a.negative) || uses(a.positive)) {
            message = key + " already works " + axis + ". Choose another key.";
            return false;
        }
    }
    json overrides = storedOverrides(settings);
    overrides["buttons"][button] = {{"keys", json::array({key})}};
    settings.setString(kBindingsKey, overrides.dump());
    message = button + " is now " + key + ".";
    return true;
}

void resetBindings(SettingsStore& settings) { settings.setString(kBindingsKey, "{}"); }

}  // namespace furrow::window
