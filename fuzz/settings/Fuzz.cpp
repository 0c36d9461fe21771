// The settings database as a disk could leave it. The input is the main file; text after
// a line "FURROW-WAL" becomes its write-ahead log. The store must open (moving a damaged
// set aside), and a store that says it saves must keep a write across a reopen.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "platform/log/Log.h"
#include "platform/store/SettingsStore.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fs::path dir = [] {
        furrow::log::setEchoToStderr(false);
        return fs::temp_directory_path() / ("furrow-fuzz-settings-" + std::to_string(::getpid()));
    }();
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path file = dir / furrow::SettingsStore::kFileName;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    constexpr std::string_view kSplit = "\nFURROW-WAL\n";
    const auto split = bytes.find(kSplit);
    std::ofstream(file, std::ios::binary) << bytes.substr(0, split);
    if (split != std::string_view::npos) {
        fs::path wal = file;
        wal += "-wal";
        std::ofstream(wal, std::ios::binary) << bytes.substr(split + kSplit.size());
    }
    furrow::log::clearCapture();
    bool saved = false;
    {
        furrow::SettingsStore store(file);
        for (auto& [key, value] : store.dump()) (void)store.getString(key), (void)store.getInt(key);
        store.transaction([&] {
            store.setInt("money", store.getInt("money") + 1);
            store.setString("fuzz", "written");
        });
        store.flush();
        saved = store.persistent();
    }
    if (saved) {
        furrow::SettingsStore again(file);
        if (again.getString("fuzz") != "written") {
            std::fprintf(stderr, "a write the store reported saved is gone after reopening\n");
            std::abort();
        }
    }
    return 0;
}
