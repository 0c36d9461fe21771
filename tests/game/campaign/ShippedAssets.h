#pragma once
// The game's shipped assets, which these tests load as the program does.
#include <filesystem>

namespace game::test {

inline const std::filesystem::path kAssets = FURROW_SOURCE_DIR "/assets";

}  // namespace game::test
