// Damaged files are kept aside byte for byte; failing disks and folders never lose the
// running game's values.
#include "platform/store/StoreFixture.h"

#include <sqlite3.h>
#include <sys/resource.h>

#include <csignal>
#include <functional>
#include <regex>

using namespace furrow;
using furrow::test::readBytes;
using furrow::test::StoreTest;
using furrow::test::writeBytes;
namespace fs = std::filesystem;

namespace {

fs::path withSuffix(fs::path p, const char* suffix) {
    p += suffix;
    return p;
}

// A real database spanning many pages, closed cleanly (so the main file holds it all).
void writeLargeStore(const fs::path& file) {
    SettingsStore s(file);
    s.transaction([&] {
        for (int i = 0; i < 300; ++i) s.setString("key" + std::to_string(i), std::string(200, char('a' + i % 26)));
    });
}

std::string garbage(std::size_t n) {
    std::string bytes(n, '\0');
    unsigned x = 12345;
    for (auto& c : bytes) c = char((x = x * 1103515245u + 12345u) >> 16);
    return bytes;
}

struct Damage {
    const char* name;
    std::function<void(const fs::path&)> apply;
    bool withCompanions = false;  // -wal and -shm files lie next to it
};

void PrintTo(const Damage& d, std::ostream* os) { *os << d.name; }

class DamagedFile : public StoreTest, public ::testing::WithParamInterface<Damage> {};

}  // namespace

TEST_P(DamagedFile, IsKeptAsideAndAFreshStoreStarts) {
    GetParam().apply(file);
    const std::string original = readBytes(file);
    const std::string walBytes = garbage(3000), shmBytes = garbage(700);
    if (GetParam().withCompanions) {
        writeBytes(withSuffix(file, "-wal"), walBytes);
        writeBytes(withSuffix(file, "-shm"), shmBytes);
    }
    {
        SettingsStore s(file);
        ASSERT_TRUE(s.movedAside());
        const fs::path aside = *s.movedAside();
        EXPECT_EQ(aside.parent_path(), dir);
        EXPECT_TRUE(std::regex_match(aside.filename().string(), std::regex(R"(settings\.db\.damaged-\d{10,})")))
            << aside;
        EXPECT_EQ(readBytes(aside), original);
        if (GetParam().withCompanions) {
            EXPECT_EQ(readBytes(withSuffix(aside, "-wal")), walBytes);
            EXPECT_EQ(readBytes(withSuffix(aside, "-shm")), shmBytes);
        }
        EXPECT_TRUE(errorLineNames({file.string(), aside.string()}));
        EXPECT_TRUE(s.persistent());
        EXPECT_TRUE(s.dump().empty());
        s.setInt("coins", 5);
    }
    log::clearCapture();
    SettingsStore s(file);
    EXPECT_FALSE(s.movedAside());
    EXPECT_EQ(s.getInt("coins"), 5);
    EXPECT_EQ(log::count(log::Level::Error), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Store, DamagedFile,
    ::testing::Values(
        Damage{"GarbageBytes", [](const fs::path& f) { writeBytes(f, garbage(8192)); }},
        Damage{"GarbageWithCompanionFiles", [](const fs::path& f) { writeBytes(f, garbage(8192)); }, true},
        // SQLite alone would delete such a log: it may hold every value of the store.
        Damage{"EmptyBesideAWriteAheadLog", [](const fs::path& f) { writeBytes(f, ""); }, true},
        Damage{"TextFile", [](const fs::path& f) { writeBytes(f, "volume=0.5\n"); }},
        Damage{"TruncatedToAFewPages",
               [](const fs::path& f) {
                   writeLargeStore(f);
                   fs::resize_file(f, 3 * 4096);
               }},
        Damage{"TruncatedInsideTheHeader",
               [](const fs::path& f) {
                   writeLargeStore(f);
                   fs::resize_file(f, 60);
               }},
        Damage{"PagesOverwritten",
               [](const fs::path& f) {
                   writeLargeStore(f);
                   std::string bytes = readBytes(f);
                   bytes.replace(4096, 3 * 4096, garbage(3 * 4096));
                   writeBytes(f, bytes);
               }},
        Damage{"TableOfAnotherShape",
               [](const fs::path& f) {
                   sqlite3* db = nullptr;
                   sqlite3_open(f.c_str(), &db);
                   sqlite3_exec(db, "CREATE TABLE settings(name, data)", nullptr, nullptr, nullptr);
                   sqlite3_close(db);
               }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StoreTest, RepeatedDamageNeverOverwritesAnEarlierCopy) {
    writeBytes(file, "first damage");
    fs::path firstAside;
    {
        SettingsStore s(file);
        ASSERT_TRUE(s.movedAside());
        firstAside = *s.movedAside();
    }
    writeBytes(file, "second damage");  // within the same second: the same time stamp
    SettingsStore s(file);
    ASSERT_TRUE(s.movedAside());
    EXPECT_NE(*s.movedAside(), firstAside);
    EXPECT_EQ(readBytes(firstAside), "first damage");
    EXPECT_EQ(readBytes(*s.movedAside()), "second damage");
}

TEST_F(StoreTest, EmptyFileIsAnEmptyStoreNotDamage) {
    writeBytes(file, "");
    SettingsStore s(file);
    EXPECT_FALSE(s.movedAside());
    EXPECT_TRUE(s.persistent());
}

// --- folders and disks that refuse writes -----------------------------------------------

TEST_F(StoreTest, ReadOnlyFolderKeepsWorkingInMemory) {
    {
        SettingsStore s(file);
        s.setInt("coins", 40);
    }
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    if (std::ofstream(dir / "probe")) GTEST_SKIP() << "permissions are not enforced for this user (root?)";

    {
        SettingsStore s(file);
        EXPECT_FALSE(s.persistent());
        EXPECT_FALSE(s.movedAside());
        EXPECT_TRUE(errorLineNames({dir.string(), "memory only"}));
        EXPECT_EQ(s.getInt("coins"), 40);  // what was saved is still read
        s.setInt("coins", 41);
        EXPECT_EQ(s.getInt("coins"), 41);
        s.flush();
    }
    fs::permissions(dir, fs::perms::owner_all);
    SettingsStore s(file);
    EXPECT_EQ(s.getInt("coins"), 40);
}

TEST_F(StoreTest, FolderThatCannotBeCreatedKeepsWorkingInMemory) {
    writeBytes(dir / "blocker", "a file where a folder should be");
    const fs::path inside = dir / "blocker" / "furrow" / SettingsStore::kFileName;
    SettingsStore s(inside);
    EXPECT_FALSE(s.persistent());
    EXPECT_TRUE(errorLineNames({(dir / "blocker").string(), "memory only"}));
    s.setString("name", "Ann");
    s.transaction([&] { s.setInt("coins", 3); });
    EXPECT_THROW(s.transaction([&] {
        s.setInt("coins", 4);
        throw 1;
    }),
                 int);
    EXPECT_EQ(s.getString("name"), "Ann");
    EXPECT_EQ(s.getInt("coins"), 3);
    s.flush();
}

// A file size limit makes every write past it fail as a full disk would, even for root.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &old_);
        rlimit lowered = old_;
        lowered.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
};

TEST_F(StoreTest, FullDiskKeepsTheValueInMemoryAndTheFileConsistent) {
    const std::string big(1 << 20, 'x');
    {
        SettingsStore s(file);
        s.setInt("coins", 10);
        const auto wal = withSuffix(file, "-wal");
        {
            FileSizeLimit limit(std::max(fs::file_size(file), fs::file_size(wal)) + 8192);
            s.setString("replay", big);
            EXPECT_TRUE(errorLineNames({"replay", file.string()}));
            EXPECT_EQ(s.getString("replay"), big);

            log::clearCapture();
            s.transaction([&] {
                s.setInt("coins", 20);
                s.setString("unlock", big);
            });
            EXPECT_TRUE(errorLineNames({"grouped write", "not saved"}));
            EXPECT_EQ(s.getInt("coins"), 20);
        }
        s.setInt("after", 1);  // with room again, writes land
    }
    SettingsStore s(file);
    EXPECT_FALSE(s.movedAside());
    EXPECT_FALSE(s.hasKey("replay"));
    EXPECT_FALSE(s.hasKey("unlock"));
    EXPECT_EQ(s.getInt("coins"), 10);  // the failed group left nothing behind
    EXPECT_EQ(s.getInt("after"), 1);
}

// Opening needs room for the -shm index even to read: a full disk at start is no damage.
TEST_F(StoreTest, FullDiskAtOpenKeepsTheFileAndShowsItsValues) {
    {
        SettingsStore s(file);
        s.setInt("coins", 1234);
        s.flush();
    }
    for (const char* suffix : {"-wal", "-shm"}) fs::remove(withSuffix(file, suffix));
    const auto before = fs::file_size(file);
    {
        FileSizeLimit limit(1024);
        log::clearCapture();
        SettingsStore s(file);
        EXPECT_FALSE(s.movedAside());
        EXPECT_FALSE(s.persistent());
        EXPECT_EQ(s.getInt("coins"), 1234);
        EXPECT_TRUE(errorLineNames({file.string(), "will not be saved"}));
        s.setInt("coins", 1500);  // kept for the session only
    }
    EXPECT_EQ(fs::file_size(file), before);
    SettingsStore s(file);
    EXPECT_FALSE(s.movedAside());
    EXPECT_EQ(s.getInt("coins"), 1234);
}
