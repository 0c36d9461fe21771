// Damaged files are kept aside byte for byte; failing disks and folders never lose the
// running game's values.
#include "platform/store/StoreFixture.h"

#include <sqlite3.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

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

// --- files that cannot be opened are no damage ------------------------------------------

namespace {

// The lowest free descriptor number: the one the next open would get.
int lowestFreeDescriptor() {
    const int fd = ::open("/dev/null", O_RDONLY);
    ::close(fd);
    return fd;
}

// Lowers the open-file limit to the lowest free descriptor, so the next open fails with
// EMFILE even when descriptors inherited from the caller leave gaps below the count.
// Returns the call that restores the limit: a plain function call, because while no
// descriptor is free the sanitizers cannot check a virtual call's target.
std::function<void()> takeEveryFreeHandle() {
    rlimit old{};
    getrlimit(RLIMIT_NOFILE, &old);
    rlimit lowered = old;
    lowered.rlim_cur = rlim_t(lowestFreeDescriptor());
    setrlimit(RLIMIT_NOFILE, &lowered);
    return [old] { setrlimit(RLIMIT_NOFILE, &old); };
}

struct Obstacle {
    const char* name;
    // Puts the obstacle in place and sets the call that lifts it once the store has tried
    // to open (or leaves it empty); false when it cannot be made for this user.
    std::function<bool(const fs::path& file, std::function<void()>& liftEarly)> place;
    std::function<void(const fs::path& file)> lift;
};

void PrintTo(const Obstacle& o, std::ostream* os) { *os << o.name; }

class UnopenableFile : public StoreTest, public ::testing::WithParamInterface<Obstacle> {};

}  // namespace

TEST_P(UnopenableFile, IsLeftAloneAndReadAgainAtTheNextStart) {
    {
        SettingsStore s(file);
        s.setInt("coins", 77);
    }
    const std::string original = readBytes(file);
    {
        std::function<void()> liftEarly;
        if (!GetParam().place(file, liftEarly)) GTEST_SKIP() << "cannot make this obstacle for this user (root?)";
        log::clearCapture();
        SettingsStore s(file);
        if (liftEarly) liftEarly();
        EXPECT_FALSE(s.movedAside());
        EXPECT_FALSE(s.persistent());
        EXPECT_TRUE(errorLineNames({file.string(), "memory only"}));
        EXPECT_EQ(log::count(log::Level::Error), 1u);  // said once
        s.setInt("coins", 78);
        EXPECT_EQ(s.getInt("coins"), 78);
        EXPECT_EQ(s.lastWrite(), SettingsStore::WriteOutcome::NotSaved);
    }
    GetParam().lift(file);
    for (auto& e : fs::directory_iterator(dir)) EXPECT_EQ(e.path().string().find("damaged"), std::string::npos) << e.path();
    EXPECT_TRUE(readBytes(file) == original);
    SettingsStore s(file);
    EXPECT_TRUE(s.persistent());
    EXPECT_EQ(s.getInt("coins"), 77);
}

INSTANTIATE_TEST_SUITE_P(
    Store, UnopenableFile,
    ::testing::Values(
        Obstacle{"PermissionDenied",
                 [](const fs::path& f, std::function<void()>&) {
                     fs::permissions(f, fs::perms::none);
                     return !std::ifstream(f);
                 },
                 [](const fs::path& f) { fs::permissions(f, fs::perms::owner_read | fs::perms::owner_write); }},
        Obstacle{"TooManyOpenFiles",
                 [](const fs::path&, std::function<void()>& liftEarly) {
                     liftEarly = takeEveryFreeHandle();
                     return true;
                 },
                 [](const fs::path&) {}},
        Obstacle{"FolderWhereTheLogBelongs",
                 [](const fs::path& f, std::function<void()>&) { return fs::create_directory(withSuffix(f, "-wal")); },
                 [](const fs::path& f) { fs::remove(withSuffix(f, "-wal")); }}),
    [](const auto& info) { return std::string(info.param.name); });

// --- salvage ------------------------------------------------------------------------------

TEST_F(StoreTest, OneBadPageLosesOnlyTheKeysOnIt) {
    constexpr int kKeys = 2000;
    {
        SettingsStore s(file);
        s.transaction([&] {
            for (int i = 0; i < kKeys; ++i) s.setInt("progress.key" + std::to_string(10000 + i), i);
        });
    }
    std::string bytes = readBytes(file);
    const std::size_t pages = bytes.size() / 4096;
    ASSERT_GE(pages, 15u);
    bytes.replace(pages / 2 * 4096, 4096, garbage(4096));  // one leaf in the middle
    writeBytes(file, bytes);

    std::size_t recovered = 0;
    {
        SettingsStore s(file);
        ASSERT_TRUE(s.movedAside());
        EXPECT_TRUE(readBytes(*s.movedAside()) == bytes);  // the original is kept as found
        recovered = s.dump().size();
        EXPECT_GE(recovered, std::size_t(kKeys * 9 / 10));
        EXPECT_LT(recovered, std::size_t(kKeys));
        EXPECT_TRUE(errorLineNames({file.string(), std::to_string(recovered) + " keys"}));
        EXPECT_EQ(s.getInt("progress.key10000", -1), 0);     // first
        EXPECT_EQ(s.getInt("progress.key11999", -1), 1999);  // and last survive
    }
    SettingsStore s(file);  // what was rescued is on disk in the fresh store
    EXPECT_FALSE(s.movedAside());
    EXPECT_EQ(s.dump().size(), recovered);
}

// --- a crash, then a disk that refuses writes ---------------------------------------------

TEST_F(StoreTest, ReadOnlyFallbackReadsTheWriteAheadLog) {
    {
        SettingsStore s(file);
        s.setInt("coins", 1);
    }
    {
        // A session that died before checkpointing: its last value is only in the log.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        ASSERT_EQ(sqlite3_exec(db, "UPDATE settings SET value = 2 WHERE key = 'coins'", nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    fs::remove(withSuffix(file, "-shm"));
    const std::string mainBytes = readBytes(file), logBytes = readBytes(withSuffix(file, "-wal"));
    ASSERT_FALSE(logBytes.empty());
    {
        FileSizeLimit limit(1024);  // the -shm index cannot be made
        SettingsStore s(file);
        EXPECT_FALSE(s.persistent());
        EXPECT_FALSE(s.movedAside());
        EXPECT_EQ(s.getInt("coins"), 2);
    }
    EXPECT_TRUE(readBytes(file) == mainBytes);
    EXPECT_TRUE(readBytes(withSuffix(file, "-wal")) == logBytes);
}

// --- another process holds the write lock -------------------------------------------------

namespace {

// A second connection that holds the database's write lock while it lives.
class WriteLock {
public:
    explicit WriteLock(const fs::path& file) {
        sqlite3_open(file.c_str(), &db_);
        ok_ = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~WriteLock() { release(); }
    void release() {
        if (!db_) return;
        sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db_);
        db_ = nullptr;
    }
    bool ok() const { return ok_; }

private:
    sqlite3* db_ = nullptr;
    bool ok_ = false;
};

}  // namespace

TEST_F(StoreTest, WritesUnderAnotherProcesssLockWaitInOrderAndLandWhenItGoes) {
    SettingsStore s(file);
    s.setInt("coins", 1);
    WriteLock lock(file);
    ASSERT_TRUE(lock.ok());

    s.setInt("coins", 2);
    EXPECT_EQ(s.lastWrite(), SettingsStore::WriteOutcome::Pending);
    EXPECT_FALSE(s.lastWriteProblem().empty());
    s.transaction([&] {
        s.setInt("coins", 3);
        s.setInt("unlockedlevel", 4);
    });
    EXPECT_EQ(s.lastWrite(), SettingsStore::WriteOutcome::Pending);
    EXPECT_THROW(s.transaction([&] {
        s.setInt("unlockedlevel", 99);
        throw 1;
    }),
                 int);
    EXPECT_EQ(s.getInt("coins"), 3);
    EXPECT_EQ(s.getInt("unlockedlevel"), 4);
    EXPECT_FALSE(s.retryPending());
    EXPECT_EQ(s.pendingWrites(), 2u);

    lock.release();
    EXPECT_TRUE(s.retryPending());
    EXPECT_EQ(s.lastWrite(), SettingsStore::WriteOutcome::Saved);
    s.setInt("after", 5);
    EXPECT_EQ(s.lastWrite(), SettingsStore::WriteOutcome::Saved);
    SettingsStore again(file);
    EXPECT_EQ(again.getInt("coins"), 3);
    EXPECT_EQ(again.getInt("unlockedlevel"), 4);
    EXPECT_EQ(again.getInt("after"), 5);
}

TEST_F(StoreTest, WritesStillWaitingAtCloseAreSavedOnce) {
    {
        SettingsStore s(file);
        WriteLock lock(file);
        s.setInt("coins", 9);
        ASSERT_EQ(s.pendingWrites(), 1u);
    }  // the lock went first: the last try at close lands it
    SettingsStore s(file);
    EXPECT_EQ(s.getInt("coins"), 9);
}
