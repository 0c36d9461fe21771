// The main of every test program. ctest runs each test in its own process, many at once,
// and fixtures keep fixed names under the temporary folder ("furrow-physics", ...). Each
// process therefore gets a folder of its own, so no test reads another's half-written
// assets or shares its database, and the folder goes when the process ends.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <gtest/gtest.h>

#ifdef FURROW_TEST_TYPES
#include "TestTypes.h"
#endif

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::string tmpl = (fs::temp_directory_path(ec) / "furrow-test-XXXXXX").string();
    const char* own = ::mkdtemp(tmpl.data());
    if (own) {
        ::setenv("TEST_TMPDIR", (std::string(own) + "/").c_str(), 1);
        ::setenv("TMPDIR", own, 1);
    }
#ifdef FURROW_TEST_TYPES
    furrow::testing::registerTestTypes();
#endif
    ::testing::InitGoogleTest(&argc, argv);
    const int rc = RUN_ALL_TESTS();
    if (own) {
        // A test may have left a folder without permissions behind.
        for (auto it = fs::recursive_directory_iterator(own, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(own, ec);
    }
    return rc;
}
