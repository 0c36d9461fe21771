#pragma once
// The build's ad and analytics configuration: unit ids, the video network's game id,
// the links the ad screens open and the connectivity-check address. Kept in
// <assets>/config/ads.json so that no id or address is built into the code:
//
//   { "testUnits": {"banner", "mediumRectangle", "interstitial", "rewardedInterstitial",
//                   "videoGameId"},
//     "units":     {the same four, "videoGameId", "rewardedPlacement"},
//     "links":     {"moreGames", "rateUs", "privacy", "developerStore"},
//     "splashGameId": "...", "connectivityCheckUrl": "https://..." }
//
// A missing file, a document that is not an object, or an entry that is not a string
// is reported once per read (one warning naming the file and the entry) and leaves
// that value empty; the game goes on without the ad or link it names.
#include <filesystem>
#include <string>

namespace game {

struct AdsConfig {
    struct Units {
        std::string banner, mediumRectangle, interstitial, rewardedInterstitial, videoGameId;
    };
    Units testUnits;
    Units units;
    std::string rewardedPlacement;
    std::string moreGamesLink, rateUsLink, privacyLink, developerStoreLink;
    std::string splashGameId;          // prefix of the startup pictures' file names
    std::string connectivityCheckUrl;  // answered with 200 when the internet is reachable

    static AdsConfig load(const std::filesystem::path& file);
    // <assetsDir>/config/ads.json.
    static std::filesystem::path defaultFile(const std::filesystem::path& assetsDir);
};

}  // namespace game
