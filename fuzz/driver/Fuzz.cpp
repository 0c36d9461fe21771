// Driver scripts as testers and bots write them, run on a small scene with every game
// class bound. Long runs are cut short (frames and seconds are capped) so that each input
// stays quick; everything else goes to the driver as written.
#include <unistd.h>

#include <charconv>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>

#include "app/CommandDriver.h"
#include "app/ProgramTypes.h"
#include "platform/log/Log.h"
#include "platform/runtime/Engine.h"
#include "platform/scene/TypeRegistry.h"

namespace fs = std::filesystem;

namespace {

struct World {
    fs::path temp = fs::temp_directory_path() / ("furrow-fuzz-driver-" + std::to_string(::getpid()));
    furrow::Engine engine{furrow::EngineOptions{.assetsDir = FURROW_FUZZ_DIR "/assets", .dataDir = temp}};
    World() { engine.setBuildList({"Yard", "Empty"}); }
};

World& world() {
    static World* w = [] {
        furrow::log::setEchoToStderr(false);
        furrow::app::registerProgramTypes(furrow::TypeRegistry::get());
        return new World;
    }();
    return *w;
}

// frames and seconds above a few frames' worth only make an input slow.
bool tooLong(std::string_view line) {
    while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
    double limit = 0;
    if (line.starts_with("frames")) limit = 30;
    else if (line.starts_with("seconds")) limit = 0.5;
    else return false;
    auto space = line.find(' ');
    if (space == std::string_view::npos) return false;
    std::string rest(line.substr(space + 1));
    try {
        return std::stod(rest) > limit;
    } catch (...) {
        return false;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    World& w = world();
    furrow::log::clearCapture();
    w.engine.clock().timeScale = 1.0f;
    if (!w.engine.loadSceneNow("Yard")) __builtin_trap();
    std::ostringstream out;
    furrow::app::CommandDriver driver(w.engine, out);
    std::string_view text(reinterpret_cast<const char*>(data), size);
    while (!text.empty()) {
        const auto eol = text.find('\n');
        const std::string_view line = text.substr(0, eol);
        text = eol == std::string_view::npos ? std::string_view{} : text.substr(eol + 1);
        if (tooLong(line)) continue;
        if (!driver.execute(line)) break;
        if (out.tellp() > (1 << 20)) out.str("");
    }
    return 0;
}
