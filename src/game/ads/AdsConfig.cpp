/*
 * Reads the ads JSON file into an AdsConfig. load() parses the document once, then text() follows
 * a path of keys for each value, with readUnits() covering the two unit groups. If the whole
 * document is unusable the default config comes back, while a bad entry costs only its own value.
 */
#include "game/ads/AdsConfig.h"

#include <fstream>
#include <initializer_list>

#include <nlohmann/json.hpp>

#include "platform/log/Log.h"

namespace game {
namespace {

// The string at the path of keys, or "" with a warning naming the entry.
std::string text(const nlohmann::json& doc, const std::filesystem::path& file,
                 std::initializer_list<const char*> keys) {
    const nlohmann::json* at = &doc;
    std::string name;
    for (const char* key : keys) {
        // The name grows key by key: "units" then "banner" gives "units.banner". The loop stops at
        // the first missing key, so without a "units" group the warning names just "units".
        name += name.empty() ? key : std::string(".") + key;
        // This must come before the indexing below, because reading an absent key from a const
        // json object is undefined.
        if (!at->is_object() || !at->contains(key)) {
            at = nullptr;
            break;
        }
        at = &(*at)[key];
    }
    if (!at || !at->is_string()) {
        furrow::log::warn("ads config: ", file.string(), " has no string '", name, "'");
        return {};
    }
    return at->get<std::string>();
}

// The braces fill Units by position, so this order must match the order of its members.
AdsConfig::Units readUnits(const nlohmann::json& doc, const std::filesystem::path& file, const char* group) {
    return {text(doc, file, {group, "banner"}), text(doc, file, {group, "mediumRectangle"}),
            text(doc, file, {group, "interstitial"}), text(doc, file, {group, "rewardedInterstitial"}),
            text(doc, file, {group, "videoGameId"})};
}

}  // namespace

std::filesystem::path AdsConfig::defaultFile(const std::filesystem::path& assetsDir) {
    return assetsDir / "config" / "ads.json";
}

AdsConfig AdsConfig::load(const std::filesystem::path& file) {
    AdsConfig c;
    std::ifstream in(file);
    if (!in) {
        furrow::log::warn("ads config: cannot read ", file.string(), "; ads, links and analytics checks stay unset");
        return c;
    }
    // With exceptions off, a syntax error gives a discarded value, which the next test catches.
    const auto doc = nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded() || !doc.is_object()) {
        furrow::log::warn("ads config: ", file.string(), " is not a JSON object; ads, links and analytics checks stay unset");
        return c;
    }
    c.testUnits = readUnits(doc, file, "testUnits");
    c.units = readUnits(doc, file, "units");
    // Read apart from readUnits(), since Units has no member for it.
    c.rewardedPlacement = text(doc, file, {"units", "rewardedPlacement"});
    c.moreGamesLink = text(doc, file, {"links", "moreGames"});
    c.rateUsLink = text(doc, file, {"links", "rateUs"});
    c.privacyLink = text(doc, file, {"links", "privacy"});
    c.developerStoreLink = text(doc, file, {"links", "developerStore"});
    c.splashGameId = text(doc, file, {"splashGameId"});
    c.connectivityCheckUrl = text(doc, file, {"connectivityCheckUrl"});
    return c;
}

}  // namespace game
