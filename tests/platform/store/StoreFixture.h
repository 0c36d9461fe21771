/*
 * Gives each store test its own folder, a store path inside it and an emptied log, and offers
 * helpers for whole-file bytes and for searching error lines.
 */
#pragma once
// A fresh temporary folder per test, with the log captured and muted.
#include "platform/log/Log.h"
#include "platform/store/SettingsStore.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace furrow::test {

// A file that cannot be opened reads as an empty string, the same as an empty file.
inline std::string readBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}
inline void writeBytes(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        log::setEchoToStderr(false);
        log::clearCapture();
        // mkdtemp replaces the X letters in place, so it needs a writable string, and dir can be
        // taken from it only after the call.
        std::string tmpl = (std::filesystem::temp_directory_path() / "furrow-store-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        file = dir / SettingsStore::kFileName;
    }
    void TearDown() override {
        std::error_code ec;
        // Gives the owner full rights back first, since a folder left read-only could not be
        // emptied. The error code keeps both calls from throwing during teardown.
        std::filesystem::permissions(dir, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(dir, ec);
    }

    // True when a single error line names every fragment.
    static bool errorLineNames(std::initializer_list<std::string> fragments) {
        for (const auto& line : log::captured()) {
            if (line.level != log::Level::Error) continue;
            bool all = true;
            // An empty fragment list matches the first error line.
            for (const auto& f : fragments) all = all && line.text.find(f) != std::string::npos;
            if (all) return true;
        }
        return false;
    }

    std::filesystem::path dir;
    std::filesystem::path file;
};

}  // namespace furrow::test
