// Scene and template files as a level designer could leave them: built with every game
// class bound, and when they build, loaded, started and run for a few frames.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>

#include "app/ProgramTypes.h"
#include "platform/log/Log.h"
#include "platform/runtime/Engine.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/scene/JsonLimits.h"
#include "platform/scene/SceneFile.h"

namespace fs = std::filesystem;

namespace {

struct World {
    fs::path temp = fs::temp_directory_path() / ("furrow-fuzz-scene-" + std::to_string(::getpid()));
    furrow::Engine engine{furrow::EngineOptions{.assetsDir = FURROW_FUZZ_DIR "/assets", .dataDir = temp / "data"}};
    fs::path file = temp / "Fuzz.json";
    World() {
        fs::create_directories(temp);
        engine.setBuildList({"Fuzz"});
    }
};

World& world() {
    static World* w = [] {
        furrow::log::setEchoToStderr(false);
        furrow::app::registerProgramTypes(furrow::TypeRegistry::get());
        return new World;
    }();
    return *w;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    World& w = world();
    furrow::log::clearCapture();
    // As the game reads scene files: nesting beyond the cap is a file error before parsing.
    if (!furrow::jsonNestingError(std::string_view(reinterpret_cast<const char*>(data), size)).empty()) return 0;
    furrow::Json doc = furrow::Json::parse(data, data + size, nullptr, false);
    if (doc.is_discarded()) return 0;
    // A template file is one object; a scene file lists them.
    if (doc.is_object() && !doc.contains("objects")) doc = furrow::Json{{"objects", furrow::Json::array({doc})}};
    furrow::SceneLoader loader(w.engine.options().assetsDir);
    auto built = loader.buildScene(doc, "Fuzz.json");
    if (!built.ok()) return 0;
    built.roots.clear();
    {
        std::ofstream out(w.file, std::ios::binary | std::ios::trunc);
        out << doc.dump();
    }
    if (w.engine.loadSceneFileNow(w.file, "Fuzz", 0)) w.engine.runFrames(3);
    return 0;
}
