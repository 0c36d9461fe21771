#pragma once
// Links the game opens outside itself. Their addresses are configuration, kept in
// <assets>/config/links.json as {"key": "https://..."}, so no address is built into
// the code and a store or site can change without a rebuild.
#include <optional>
#include <string>
#include <string_view>

namespace furrow {
class AppControl;
}

namespace game::links {

// The running engine's app control, made on first use: headless runs record links
// instead of opening them.
furrow::AppControl& appControl();

// The link under key, or nullopt with a warning naming the file and the key when the
// file cannot be read or has no string there.
std::optional<std::string> configured(std::string_view key);

// Whether text is an http or https address (the scheme, case-insensitive, then "://").
bool isWebAddress(std::string_view text);

// Opens the configured link; false (with a warning) when it is missing or refused.
bool open(std::string_view key);

}  // namespace game::links
