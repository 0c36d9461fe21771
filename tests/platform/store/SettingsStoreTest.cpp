/*
 * Runs SettingsStore against real SQLite files and checks its default data folder. Most tests
 * write through one store, let its scope end and open a second store on the same path, so the
 * later checks see what reached disk rather than what was held in memory. Two helpers go around
 * the store with plain SQLite: one reads the main file alone, the other plants rows that do not
 * match their kind. The transaction tests look at both the live store and a reopened one, because
 * a rollback has to undo both.
 */
#include "platform/store/StoreFixture.h"

#include <sqlite3.h>

#include <stdexcept>

using namespace furrow;
using furrow::test::StoreTest;
namespace fs = std::filesystem;

namespace {

// Reads one value straight from the main database file, ignoring any -wal: what a power
// cut right now would leave.
std::optional<long long> mainFileInt(const fs::path& file, const char* key) {
    sqlite3* db = nullptr;
    // The immutable flag makes SQLite skip locking as well as the log, so this can read while the
    // store under test still has the database open. SQLITE_OPEN_URI is needed below, or the whole
    // string would be taken as a file name.
    std::string uri = "file:" + file.string() + "?immutable=1";
    // Stays empty when the open, the prepare or the row lookup fails, so a comparison with a
    // number then fails too.
    std::optional<long long> out;
    if (sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM settings WHERE key = ?1", -1, &s, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(s, 1, key, -1, SQLITE_STATIC);
            if (sqlite3_step(s) == SQLITE_ROW) out = sqlite3_column_int64(s, 0);
        }
        // Finalizing a null statement does nothing, so a failed prepare can pass through here.
        sqlite3_finalize(s);
    }
    // SQLite usually hands out a handle even when opening fails, so the close sits outside the
    // success branch.
    sqlite3_close(db);
    return out;
}

// A failed ASSERT returns from this helper only, so the calling test carries on.
void execRaw(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
    // The message stays null on success, and sqlite3_free accepts null.
    sqlite3_free(err);
    sqlite3_close(db);
}

}  // namespace

TEST_F(StoreTest, ValuesOfEveryTypeSurviveReopen) {
    // The length is given because a plain C string would end at the NUL: 3 + 1 + 7 bytes, then 2
    // for the UTF-8 letter, make 13.
    const std::string binary("nul\0inside \xc3\xa9", 13);
    {
        SettingsStore s(dir / "nested" / "deeper" / SettingsStore::kFileName);  // folders are created
        EXPECT_TRUE(s.persistent());
        // The lowest int is written as a subtraction because 2147483648 itself does not fit an
        // int.
        s.setInt("coins", -2147483647 - 1);
        s.setInt("level", 12);
        s.setFloat("volume", 0.1f);
        s.setString("name", binary);
        s.setString("", "empty key");
    }
    SettingsStore s(dir / "nested" / "deeper" / SettingsStore::kFileName);
    EXPECT_EQ(s.getInt("coins"), -2147483647 - 1);
    EXPECT_EQ(s.getInt("level"), 12);
    EXPECT_EQ(s.getFloat("volume"), 0.1f);  // float round-trips exactly through the REAL column
    EXPECT_EQ(s.getString("name"), binary);
    EXPECT_EQ(s.getString(""), "empty key");
    EXPECT_FALSE(s.movedAside());
    // The dump comes back sorted by key, not in the order of the writes. The float must print in
    // its short form, 0.1, without the digits that widening to double would add.
    EXPECT_EQ(s.dump(), (std::vector<std::pair<std::string, std::string>>{
                            {"", "empty key"}, {"coins", "-2147483648"}, {"level", "12"},
                            {"name", binary}, {"volume", "0.1"}}));
    EXPECT_EQ(log::count(log::Level::Error), 0u);
}

TEST_F(StoreTest, DefaultsForMissingKeysAndOtherTypes) {
    SettingsStore s(file);
    EXPECT_FALSE(s.hasKey("speed"));
    EXPECT_EQ(s.getInt("speed", 7), 7);
    EXPECT_EQ(s.getFloat("speed", 2.5f), 2.5f);
    EXPECT_EQ(s.getString("speed", "fast"), "fast");
    // With no default given, a missing int reads as 0.
    EXPECT_EQ(s.getInt("speed"), 0);

    s.setFloat("speed", 3.0f);
    EXPECT_TRUE(s.hasKey("speed"));
    EXPECT_EQ(s.getInt("speed", 7), 7);  // no conversion between types
    EXPECT_EQ(s.getString("speed", "fast"), "fast");
}

TEST_F(StoreTest, WritingAnotherTypeReplacesTheValue) {
    {
        SettingsStore s(file);
        s.setInt("unlock", 1);
        s.setString("unlock", "tractor");
        EXPECT_EQ(s.getInt("unlock", -1), -1);
        EXPECT_EQ(s.getString("unlock"), "tractor");
    }
    SettingsStore s(file);
    EXPECT_EQ(s.getInt("unlock", -1), -1);
    EXPECT_EQ(s.getString("unlock"), "tractor");
    // One entry means the string took over the row of the int instead of being stored beside it.
    EXPECT_EQ(s.dump().size(), 1u);
}

TEST_F(StoreTest, FlushPutsEveryWriteInTheMainFile) {
    SettingsStore s(file);
    for (int i = 0; i < 50; ++i) s.setInt("k" + std::to_string(i), i);
    // The store is still open at this point. Closing the last connection can move the log into the
    // main file by itself, which would hide a flush that did nothing.
    s.flush();
    EXPECT_EQ(mainFileInt(file, "k49"), 49);
    fs::path wal = file;
    wal += "-wal";
    // A log that is gone and one cut to zero bytes both pass. The exists test comes first because
    // file_size throws for a missing file.
    EXPECT_EQ(fs::exists(wal) ? fs::file_size(wal) : 0u, 0u);
}

TEST_F(StoreTest, RowsThatDoNotFitTheirKindAreSkippedNotFatal) {
    { SettingsStore s(file); s.setInt("good", 5); }
    // The store above has to run first, since it creates the table. The rows fail in different
    // ways: text under int, two numbers beyond 2147483647, an unknown kind, and a blob under
    // string.
    execRaw(file,
            "INSERT INTO settings VALUES('text-as-int', 'int', 'abc'), ('too-big', 'int', 1e12),"
            "('huge', 'int', 9000000000), ('odd', 'colour', 1), ('blob', 'string', x'00ff')");
    {
        SettingsStore s(file);
        EXPECT_FALSE(s.movedAside());
        EXPECT_TRUE(s.persistent());
        EXPECT_EQ(s.getInt("good"), 5);
        for (const char* key : {"text-as-int", "too-big", "huge", "odd", "blob"}) {
            EXPECT_FALSE(s.hasKey(key)) << key;
            EXPECT_TRUE(log::contains(log::Level::Warning, key)) << key;
        }
        s.setInt("huge", 3);  // the bad row is replaced by the next write of its key
    }
    EXPECT_EQ(SettingsStore(file).getInt("huge"), 3);
}

// --- transactions -----------------------------------------------------------------------

TEST_F(StoreTest, TransactionLandsAsOneAndThrowUndoesDiskAndMemory) {
    {
        SettingsStore s(file);
        s.setInt("coins", 100);
        s.transaction([&] {
            s.setInt("coins", 250);
            s.setString("unlock", "harvester");
            EXPECT_EQ(s.getInt("coins"), 250);  // reads inside see the group's writes
        });
        // The writes cover an overwritten value, a changed type and a new key. Since coins is
        // written twice, the undo must go back to 250 from before the group, not to the 999 in
        // between.
        EXPECT_THROW(s.transaction([&] {
            s.setInt("coins", 999);
            s.setString("coins", "replaced type");
            s.setInt("fresh", 1);
            s.setString("unlock", "plough");
            throw std::runtime_error("race lost");
        }),
                     std::runtime_error);
        EXPECT_EQ(s.getInt("coins"), 250);
        EXPECT_EQ(s.getString("unlock"), "harvester");
        EXPECT_FALSE(s.hasKey("fresh"));
        s.setInt("after", 1);  // the store still writes after a rollback
    }
    SettingsStore s(file);
    EXPECT_EQ(s.getInt("coins"), 250);
    EXPECT_EQ(s.getString("unlock"), "harvester");
    EXPECT_FALSE(s.hasKey("fresh"));
    EXPECT_EQ(s.getInt("after"), 1);
}

TEST_F(StoreTest, NestedThrowUndoesOnlyItsOwnWrites) {
    {
        SettingsStore s(file);
        s.transaction([&] {
            s.setInt("outer", 1);
            try {
                s.transaction([&] {
                    s.setInt("outer", 2);
                    s.setInt("inner", 1);
                    // Caught outside the nested call but inside the outer one, so the outer
                    // function returns normally and its writes are kept.
                    throw 42;
                });
            } catch (int) {
            }
            // The undo stops at the start of the nested call: the 1 written earlier by the still
            // open outer call stays.
            EXPECT_EQ(s.getInt("outer"), 1);
            EXPECT_FALSE(s.hasKey("inner"));
            s.transaction([&] { s.setInt("kept", 3); });
        });
        // A throw in the outer call also undoes what a finished nested call wrote.
        EXPECT_THROW(s.transaction([&] {
            s.transaction([&] { s.setInt("kept", 4); });
            throw std::logic_error("no");
        }),
                     std::logic_error);
        // The nested call had finished with 4, yet the value falls back to the 3 kept by the
        // previous outer transaction.
        EXPECT_EQ(s.getInt("kept"), 3);
    }
    SettingsStore s(file);
    EXPECT_EQ(s.getInt("outer"), 1);
    EXPECT_FALSE(s.hasKey("inner"));
    EXPECT_EQ(s.getInt("kept"), 3);
}

// --- locations ---------------------------------------------------------------------------

TEST(SettingsStoreDefaultDir, FollowsXdgThenHome) {
    struct Case {
        const char* xdg;  // nullptr: unset
        const char* home;
        const char* expected;
    };
    // An empty XDG value counts as unset, so it falls back to the home folder just as nullptr
    // does.
    const Case cases[] = {
        {"/data/xdg", "/home/ann", "/data/xdg/furrow"},
        {"", "/home/ann", "/home/ann/.local/share/furrow"},
        {"relative/xdg", "/home/ann", "/home/ann/.local/share/furrow"},  // relative XDG paths are invalid
        {nullptr, "/home/bob", "/home/bob/.local/share/furrow"},
    };
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    const char* oldHome = std::getenv("HOME");
    // Copied before the loop, because setenv can invalidate the pointers that getenv returned.
    // Afterwards the pointers only tell whether a variable was set at all.
    const std::string savedXdg = oldXdg ? oldXdg : "", savedHome = oldHome ? oldHome : "";
    for (const auto& c : cases) {
        if (c.xdg) ::setenv("XDG_DATA_HOME", c.xdg, 1); else ::unsetenv("XDG_DATA_HOME");
        ::setenv("HOME", c.home, 1);
        EXPECT_EQ(SettingsStore::defaultDataDir(), fs::path(c.expected)) << (c.xdg ? c.xdg : "(unset)");
    }
    if (oldXdg) ::setenv("XDG_DATA_HOME", savedXdg.c_str(), 1); else ::unsetenv("XDG_DATA_HOME");
    if (oldHome) ::setenv("HOME", savedHome.c_str(), 1); else ::unsetenv("HOME");
}
