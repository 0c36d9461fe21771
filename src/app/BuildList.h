#pragma once
// assets/scenes/build.json: { "scenes": ["Startup", "MainMenu", ...] }; a scene's
// position in the list is its build index.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace furrow::app {

std::filesystem::path buildListPath(const std::filesystem::path& assetsDir);
// The scene names, or nullopt with error set when the file is missing or malformed.
std::optional<std::vector<std::string>> readBuildList(const std::filesystem::path& file, std::string& error);

}  // namespace furrow::app
