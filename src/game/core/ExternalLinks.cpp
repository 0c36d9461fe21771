/*
 * Resolves a link's key to its address and opens it through the engine's one AppControl, returning
 * that call's answer. configured reads and parses links.json again on each call, so an edited file
 * counts from the next open.
 */
#include "game/core/ExternalLinks.h"

#include <cctype>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/log/Log.h"
#include "platform/runtime/Engine.h"
#include "platform/system/AppControl.h"

namespace game::links {

bool isWebAddress(std::string_view text) {
    auto startsWith = [&](std::string_view prefix) {
        if (text.size() < prefix.size()) return false;
        for (std::size_t i = 0; i < prefix.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
        return true;
    };
    return startsWith("http://") || startsWith("https://");
}
namespace {

// Owned by the engine, so it goes with it and each engine (each test) starts afresh.
struct AppControlHolder : furrow::EngineSystem {
    furrow::AppControl control{furrow::AppControlConfig{.headless = furrow::engine().options().headless,
                                                        .assetsRoot = furrow::engine().options().assetsDir}};
};

}  // namespace

furrow::AppControl& appControl() { return furrow::engine().ensureSystem<AppControlHolder>().control; }

std::optional<std::string> configured(std::string_view key) {
    const auto file = furrow::engine().options().assetsDir / "config" / "links.json";
    std::ifstream in(file);
    if (!in) {
        furrow::log::warn("links: cannot read ", file.string(), "; no link for '", key, "'");
        return std::nullopt;
    }
    // With exceptions off, broken JSON comes back as a discarded value, which is tested below
    // together with valid JSON that is not an object.
    const auto doc = nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded() || !doc.is_object()) {
        furrow::log::warn("links: ", file.string(), " is not a JSON object; no link for '", key, "'");
        return std::nullopt;
    }
    const auto it = doc.find(std::string(key));
    // A number or null under the key counts as missing, since get<std::string> would throw on it.
    if (it == doc.end() || !it->is_string()) {
        furrow::log::warn("links: ", file.string(), " has no string '", key, "'");
        return std::nullopt;
    }
    return it->get<std::string>();
}

bool open(std::string_view key) {
    auto link = configured(key);
    // The test comes first so that an empty optional is never dereferenced; configured has already
    // logged why.
    return link && appControl().openUrl(*link);
}

}  // namespace game::links
