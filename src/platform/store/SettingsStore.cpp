#include "platform/store/SettingsStore.h"

#include "platform/log/Log.h"

#include <sqlite3.h>
#ifdef __EMSCRIPTEN__
#include "platform/store/web/PersistentFiles.h"
#endif

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <system_error>
#include <variant>

namespace furrow {
namespace fs = std::filesystem;

namespace {

using Value = std::variant<int, float, std::string>;

// Kinds are stored as words so a database opened by hand explains itself.
constexpr const char* kKindNames[] = {"int", "float", "string"};

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS settings("
    "key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value) WITHOUT ROWID";

// How long opening, and the last try at exit, wait for another connection (a tool, a
// second instance) to let go of its lock.
constexpr int kOpenBusyTimeoutMs = 2000;
// How long a write in the frame loop waits before it joins the queue of delayed writes.
constexpr int kWriteBusyTimeoutMs = 5;

struct StatementDeleter {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

// Why an open attempt did not give a usable database. Damaged files are moved aside;
// unavailable ones (locked, read-only, disk full) are left alone for a later run.
enum class Outcome { Ok, Damaged, Unavailable };

struct Attempt {
    Outcome outcome = Outcome::Ok;
    std::string reason;
};

std::string describe(sqlite3* db, int rc) {
    std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    return text + " (code " + std::to_string(rc) + ")";
}

// Reading a file can only fail because of what the file holds (or a disk that cannot
// return it); writing can fail for reasons that say nothing about the file. Opening a
// WAL database writes even to read it (the -shm index), so among I/O errors only a
// failed read tells of damage: a full disk fails the index's size and must not send a
// healthy file aside.
Outcome classify(int rc, bool readingPhase) {
    if ((rc & 0xff) == SQLITE_IOERR)
        return readingPhase && (rc == SQLITE_IOERR_READ || rc == SQLITE_IOERR_SHORT_READ || rc == SQLITE_IOERR)
                   ? Outcome::Damaged
                   : Outcome::Unavailable;
    switch (rc & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_FORMAT: return Outcome::Damaged;
        case SQLITE_CANTOPEN:  // no handles left, a folder in the way: says nothing of the file
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_NOMEM:
        case SQLITE_FULL:
        case SQLITE_READONLY:
        case SQLITE_PERM:
        case SQLITE_AUTH:
        case SQLITE_INTERRUPT: return Outcome::Unavailable;
        default: return readingPhase ? Outcome::Damaged : Outcome::Unavailable;
    }
}

bool isBusy(int rc) { return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED; }

bool nonEmptyFile(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec) && fs::file_size(p, ec) > 0 && !ec;
}

// One row of the settings table, or nothing when its kind and value do not fit.
std::optional<std::pair<std::string, Value>> readRow(sqlite3_stmt* s) {
    auto keyText = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    std::string key(keyText ? keyText : "", sqlite3_column_bytes(s, 0));
    auto kindText = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
    std::string_view kind = kindText ? kindText : "";
    const int type = sqlite3_column_type(s, 2);
    if (kind == kKindNames[0] && type == SQLITE_INTEGER) {
        const sqlite3_int64 i = sqlite3_column_int64(s, 2);
        if (i >= INT_MIN && i <= INT_MAX) return std::pair{std::move(key), Value(int(i))};
    } else if (kind == kKindNames[1] && (type == SQLITE_FLOAT || type == SQLITE_INTEGER)) {
        return std::pair{std::move(key), Value(float(sqlite3_column_double(s, 2)))};
    } else if (kind == kKindNames[2] && type == SQLITE_TEXT) {
        auto text = reinterpret_cast<const char*>(sqlite3_column_text(s, 2));
        return std::pair{std::move(key), Value(std::string(text, sqlite3_column_bytes(s, 2)))};
    }
    return std::nullopt;
}

std::string floatText(float f) {
    char buf[32];
#ifdef __EMSCRIPTEN__
    // No floating-point to_chars in the browser build's C++ library: the shortest
    // precision that reads back as the same float.
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, double(f));
        if (std::strtof(buf, nullptr) == f) break;
    }
    return buf;
#else
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, f);
    return ec == std::errc() ? std::string(buf, end) : std::to_string(f);
#endif
}

std::string valueText(const Value& v) {
    if (auto i = std::get_if<int>(&v)) return std::to_string(*i);
    if (auto f = std::get_if<float>(&v)) return floatText(*f);
    return std::get<std::string>(v);
}

// Renames without ever replacing an existing file; false with errno set on failure.
bool renameNoReplace(const fs::path& from, const fs::path& to) {
#ifndef __EMSCRIPTEN__   // the browser's file system has no renameat2: the check below serves
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
#endif
    // Filesystems without the flag: a small race is better than no move at all.
    std::error_code ec;
    if (fs::exists(to, ec)) {
        errno = EEXIST;
        return false;
    }
    return ::rename(from.c_str(), to.c_str()) == 0;
}

void syncDirectory(const fs::path& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

std::string uriEscape(const std::string& path) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : path) {
        if (c == '?' || c == '#' || c == '%' || c < 0x20 || c >= 0x7f) {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += char(c);
        }
    }
    return out;
}

}  // namespace

struct SettingsStore::Impl {
    fs::path path;
    fs::path dir;
    sqlite3* db = nullptr;
    std::map<std::string, Value, std::less<>> values;
    std::optional<fs::path> moved;

    // Writes that met another process's lock, latest value per key, committed together.
    std::map<std::string, Value, std::less<>> pending;
    SettingsStore::WriteOutcome lastOutcome = SettingsStore::WriteOutcome::Saved;
    std::string lastProblem;
    bool groupQueued = false;  // the open group met a lock: its writes go to the queue at its end

    Statement upsert, begin, commit, rollback, savepoint, release, rollbackTo;

    // Transaction bookkeeping: the previous value of every key written, newest last,
    // so a throwing fn can be undone in memory back to its mark.
    int depth = 0;
    bool groupFailed = false;  // a write in the open group failed: the group must not commit
    std::vector<std::pair<std::string, std::optional<Value>>> undo;

    ~Impl() {
        if (db && !pending.empty()) {
            sqlite3_busy_timeout(db, kOpenBusyTimeoutMs);
            if (!drain()) {
                std::string keys;
                for (const auto& [key, value] : pending) keys += (keys.empty() ? "'" : ", '") + key + "'";
                log::error("settings: the database ", path, " stayed locked by another process; ", keys,
                           " could not be saved");
            }
        }
        close();
    }

    void close() {
        upsert.reset(), begin.reset(), commit.reset(), rollback.reset();
        savepoint.reset(), release.reset(), rollbackTo.reset();
        if (db) sqlite3_close_v2(db);
        db = nullptr;
    }

    // Closes without letting SQLite checkpoint or delete anything: used when the file is
    // about to be kept aside exactly as found.
    void abandon() {
        if (db) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        close();
    }

    void open() {
        dir = path.parent_path();
        const fs::path folder = dir.empty() ? fs::path(".") : dir;
        std::error_code ec;
        fs::create_directories(folder, ec);
        if (ec) {
            log::error("settings: cannot create folder ", folder, " (", ec.message(),
                       "); settings are kept in memory only and will not be saved");
            return;
        }
        if (::access(folder.c_str(), W_OK | X_OK) != 0) {
            const std::string why = std::strerror(errno);
            loadReadOnly();
            log::error("settings: folder ", folder, " is not writable (", why,
                       "); settings are kept in memory only and will not be saved");
            return;
        }

        Attempt first = precheck();
        if (first.outcome == Outcome::Ok) first = tryOpen();
        if (first.outcome == Outcome::Ok) return;
        if (first.outcome == Outcome::Unavailable) {
            abandon();
            if (values.empty()) loadReadOnly();
            log::error("settings: cannot write ", path, ": ", first.reason,
                       "; settings are kept in memory only and will not be saved");
            return;
        }

        auto rescued = salvage();
        abandon();
        values.clear();
        auto target = moveAside();
        if (!target) {
            values = std::move(rescued);  // the game still sees what could be read
            return;                       // moveAside logged why; the damaged file is untouched
        }
        moved = *target;
        log::error("settings: ", path, " is damaged (", first.reason, "); moved it aside to ", *target,
                   " and started a fresh store with the ", rescued.size(), " keys that could still be read");
        Attempt fresh = tryOpen();
        if (fresh.outcome != Outcome::Ok) {
            abandon();
            values = std::move(rescued);
            log::error("settings: cannot create a fresh store at ", path, ": ", fresh.reason,
                       "; settings are kept in memory only and will not be saved");
            return;
        }
        if (rescued.empty()) return;
        transaction([&] {
            for (auto& [key, value] : rescued) put(key, std::move(value));
        });
    }

    // Every row that can still be read from a damaged file: a scan from the first key
    // up to the first unreadable page, and one from the last key down to it.
    std::map<std::string, Value, std::less<>> salvage() {
        std::map<std::string, Value, std::less<>> rows = values;
        if (!db) return rows;
        for (const char* sql : {"SELECT key, kind, value FROM settings ORDER BY key",
                                "SELECT key, kind, value FROM settings ORDER BY key DESC"}) {
            sqlite3_stmt* raw = nullptr;
            if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK) {
                sqlite3_finalize(raw);
                break;  // no readable table: nothing to rescue
            }
            Statement select(raw);
            int rc;
            while ((rc = sqlite3_step(select.get())) == SQLITE_ROW)
                if (auto row = readRow(select.get())) rows.emplace(std::move(*row));
            if (rc == SQLITE_DONE) break;  // one whole pass: nothing more to find
        }
        return rows;
    }

    // Looks at the file before SQLite does. SQLite writes to the -shm of a file it later
    // rejects, and deletes a -wal lying next to an empty or missing main file; both
    // would touch a damaged set that must be kept as found.
    Attempt precheck() {
        std::error_code ec;
        fs::path wal = path;
        wal += "-wal";
        const bool exists = fs::exists(path, ec);
        const auto size = exists ? fs::file_size(path, ec) : 0;
        if (ec) return {};  // a folder or unreadable entry: SQLite's own error says more
        if (size == 0) {
            if (fs::exists(wal, ec) && fs::file_size(wal, ec) > 0 && !ec)
                return {Outcome::Damaged, "an empty database beside a non-empty write-ahead log"};
            return {};
        }
        static constexpr char kMagic[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f',
                                            'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};
        char header[100];
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        // Not opening (permissions, no handles left) says nothing about what the file holds.
        if (fd < 0) return {Outcome::Unavailable, std::string("cannot be opened: ") + std::strerror(errno)};
        const ssize_t got = ::pread(fd, header, sizeof header, 0);
        const int readErrno = errno;
        ::close(fd);
        if (got < 0) return {Outcome::Damaged, std::string("cannot be read: ") + std::strerror(readErrno)};
        if (got < ssize_t(sizeof header) || std::memcmp(header, kMagic, sizeof kMagic) != 0)
            return {Outcome::Damaged, "not a database file"};
        return {};
    }

    Attempt tryOpen() {
        const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
        int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
        if (rc != SQLITE_OK) return {classify(rc, true), describe(db, rc)};
        sqlite3_extended_result_codes(db, 1);
        sqlite3_busy_timeout(db, kOpenBusyTimeoutMs);
        // Until the file is known to be healthy, closing must leave it exactly as found.
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

        // Reading phase: nothing here writes to the file.
        if (Attempt a = quickCheck(); a.outcome != Outcome::Ok) return a;
        if (Attempt a = load(); a.outcome != Outcome::Ok) return a;

        // Writing phase. Normal sync in WAL mode: a commit is in the OS before the write
        // returns (survives the process dying); flush() is what survives a power cut.
        for (const char* sql : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL", kSchema}) {
            rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
            if (rc != SQLITE_OK) return {classify(rc, false), describe(db, rc)};
        }
        struct {
            Statement* slot;
            const char* sql;
        } const statements[] = {
            {&upsert, "INSERT OR REPLACE INTO settings(key, kind, value) VALUES(?1, ?2, ?3)"},
            {&begin, "BEGIN IMMEDIATE"},
            {&commit, "COMMIT"},
            {&rollback, "ROLLBACK"},
            {&savepoint, "SAVEPOINT nested"},
            {&release, "RELEASE nested"},
            {&rollbackTo, "ROLLBACK TO nested"},
        };
        for (const auto& s : statements) {
            sqlite3_stmt* raw = nullptr;
            rc = sqlite3_prepare_v3(db, s.sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
            if (rc != SQLITE_OK) return {classify(rc, true), describe(db, rc)};
            s.slot->reset(raw);
        }
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
        sqlite3_busy_timeout(db, kWriteBusyTimeoutMs);
        log::debug("settings: opened ", path, " with ", values.size(), " keys");
        return {};
    }

    Attempt quickCheck() {
        sqlite3_stmt* raw = nullptr;
        int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &raw, nullptr);
        Statement check(raw);
        if (rc != SQLITE_OK) return {classify(rc, true), describe(db, rc)};
        rc = sqlite3_step(check.get());
        if (rc != SQLITE_ROW) return {classify(rc, true), describe(db, rc)};
        auto first = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
        if (!first || std::strcmp(first, "ok") != 0)
            return {Outcome::Damaged, std::string("integrity check: ") + (first ? first : "no answer")};
        return {};
    }

    // Loads every row into memory. Rows whose kind or value do not fit are skipped with a
    // warning and left in the file; the next write of that key replaces them.
    Attempt load() {
        values.clear();
        sqlite3_stmt* raw = nullptr;
        int rc = sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE type='table' AND name='settings'",
                                    -1, &raw, nullptr);
        Statement exists(raw);
        if (rc != SQLITE_OK) return {classify(rc, true), describe(db, rc)};
        rc = sqlite3_step(exists.get());
        if (rc == SQLITE_DONE) return {};  // a new or empty database
        if (rc != SQLITE_ROW) return {classify(rc, true), describe(db, rc)};

        rc = sqlite3_prepare_v2(db, "SELECT key, kind, value FROM settings", -1, &raw, nullptr);
        Statement select(raw);
        if (rc != SQLITE_OK) return {classify(rc, true), describe(db, rc)};
        while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
            if (auto row = readRow(select.get())) {
                values.emplace(std::move(*row));
                continue;
            }
            auto keyText = reinterpret_cast<const char*>(sqlite3_column_text(select.get(), 0));
            auto kindText = reinterpret_cast<const char*>(sqlite3_column_text(select.get(), 1));
            log::warn("settings: ignoring key '", keyText ? keyText : "", "' in ", path, ": kind '",
                      kindText ? kindText : "", "' does not match its value");
        }
        if (rc != SQLITE_DONE) return {classify(rc, true), describe(db, rc)};
        return {};
    }

    // A store that cannot be written still shows what was saved before, when it can be read.
    void loadReadOnly() {
        std::error_code ec;
        if (!fs::exists(path, ec)) return;
        if (Attempt a = precheck(); a.outcome != Outcome::Ok) {
            if (a.outcome == Outcome::Damaged)
                log::warn("settings: ", path, " looks damaged; it is left untouched in the unwritable folder");
            else
                log::warn("settings: could not read the existing values in ", path, ": ", a.reason);
            return;
        }
        const std::string plain = uriEscape(fs::absolute(path, ec).string());
        fs::path wal = path;
        wal += "-wal";
        const bool hasLog = nonEmptyFile(wal);
        // Without a writable folder or disk a WAL database may not open normally (its -shm
        // index cannot be made). Next best: an exclusive connection keeps that index in
        // memory and still reads the log; it writes nothing and never checkpoints. Last:
        // immutable=1 reads the main file alone, complete after any clean shutdown.
        struct Way {
            std::string uri;
            int flags;
            bool exclusive;
        };
        std::vector<Way> ways = {{"file:" + plain + "?mode=ro", SQLITE_OPEN_READONLY, false}};
        if (hasLog) ways.push_back({"file:" + plain + "?vfs=unix-excl", SQLITE_OPEN_READWRITE, true});
        ways.push_back({"file:" + plain + "?immutable=1", SQLITE_OPEN_READONLY, false});
        for (const Way& way : ways) {
            int rc = sqlite3_open_v2(way.uri.c_str(), &db, way.flags | SQLITE_OPEN_URI, nullptr);
            Attempt a;
            if (rc != SQLITE_OK) a = {classify(rc, true), describe(db, rc)};
            if (a.outcome == Outcome::Ok) {
                sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
                if (way.exclusive) sqlite3_exec(db, "PRAGMA locking_mode=EXCLUSIVE", nullptr, nullptr, nullptr);
                a = quickCheck();
            }
            if (a.outcome == Outcome::Ok) a = load();
            abandon();
            if (a.outcome == Outcome::Ok) {
                if (hasLog && way.uri.ends_with("immutable=1"))
                    log::warn("settings: the write-ahead log of ", path,
                              " could not be read; the values shown may be older than the last ones saved");
                return;
            }
            values.clear();
        }
        log::warn("settings: could not read the existing values in ", path);
    }

    // Moves the damaged file and its companions to "<name>.damaged-<unix time>" (with a
    // counter when that name is taken). Companions go with it: a stale -wal or journal
    // left behind would be replayed into the fresh database.
    std::optional<fs::path> moveAside() {
        const std::string stamp = ".damaged-" + std::to_string(std::time(nullptr));
        fs::path target;
        std::error_code ec;
        const bool mainExists = fs::exists(fs::symlink_status(path, ec));
        for (int n = 0;; ++n) {
            target = path;
            target += stamp + (n ? "-" + std::to_string(n) : "");
            if (!mainExists) {
                fs::path wal = target;
                wal += "-wal";
                if (!fs::exists(wal, ec)) break;
                errno = EEXIST;
            } else if (renameNoReplace(path, target)) {
                break;
            }
            if (errno == EEXIST && n < 1000) continue;
            log::error("settings: ", path, " is damaged but could not be moved aside to ", target, " (",
                       std::strerror(errno), "); left untouched, settings are kept in memory only");
            return std::nullopt;
        }
        for (const char* suffix : {"-wal", "-shm", "-journal"}) {
            fs::path from = path, to = target;
            from += suffix;
            to += suffix;
            if (!fs::exists(from, ec)) continue;
            if (!renameNoReplace(from, to)) {
                log::error("settings: moved damaged ", path, " aside to ", target, " but could not move ", from,
                           " (", std::strerror(errno), "); settings are kept in memory only");
                moved = target;
                return std::nullopt;
            }
        }
        syncDirectory(dir.empty() ? fs::path(".") : dir);
        return target;
    }

    bool step(const Statement& s) {
        const int rc = sqlite3_step(s.get());
        sqlite3_reset(s.get());
        return rc == SQLITE_DONE || rc == SQLITE_ROW;
    }

    void put(std::string_view key, Value value) {
        auto it = values.find(key);
        if (depth > 0) undo.emplace_back(std::string(key), it == values.end() ? std::nullopt : std::optional(it->second));
        if (it == values.end())
            it = values.emplace(std::string(key), std::move(value)).first;
        else
            it->second = std::move(value);
        persist(it->first, it->second);
    }

    void noted(SettingsStore::WriteOutcome outcome, std::string problem = {}) {
#ifdef __EMSCRIPTEN__
        // The browser's files live in memory: a commit is saved once the page's
        // persistent store holds it.
        if (std::string why; outcome == SettingsStore::WriteOutcome::Saved && !web::syncPersistentFolder(why)) {
            log::error("settings: ", path, ": ", why, "; the value is kept for this session only");
            outcome = SettingsStore::WriteOutcome::NotSaved;
            problem = why;
        }
#endif
        lastOutcome = outcome;
        lastProblem = std::move(problem);
    }

    // Binds and runs the upsert of one key; the SQLite result code.
    int upsertRow(const std::string& key, const Value& value) {
        sqlite3_stmt* s = upsert.get();
        sqlite3_bind_text(s, 1, key.data(), int(key.size()), SQLITE_STATIC);
        sqlite3_bind_text(s, 2, kKindNames[value.index()], -1, SQLITE_STATIC);
        if (auto i = std::get_if<int>(&value))
            sqlite3_bind_int(s, 3, *i);
        else if (auto f = std::get_if<float>(&value))
            sqlite3_bind_double(s, 3, *f);
        else {
            const auto& text = std::get<std::string>(value);
            sqlite3_bind_text64(s, 3, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
        }
        const int rc = sqlite3_step(s);
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        return rc;
    }

    void persist(const std::string& key, const Value& value) {
        if (!db) {
            noted(SettingsStore::WriteOutcome::NotSaved, "settings are kept in memory only");
            return;
        }
        if (depth > 0) {
            if (groupFailed || groupQueued) return;  // the group's end decides
        } else if (!pending.empty()) {
            // Behind older delayed writes: it joins them, so the disk sees them in order.
            pending.insert_or_assign(key, value);
            drain();
            return;
        }
        const int rc = upsertRow(key, value);
        if (rc == SQLITE_DONE) {
            if (depth == 0) noted(SettingsStore::WriteOutcome::Saved);
            return;
        }
        if (depth == 0 && isBusy(rc)) {
            pending.insert_or_assign(key, value);
            noted(SettingsStore::WriteOutcome::Pending, "the database is locked by another process");
            log::warn("settings: ", path, " is locked by another process; '", key,
                      "' is kept and saved once the lock goes away");
            return;
        }
        log::error("settings: could not save '", key, "' to ", path, ": ", describe(db, rc),
                   "; the value is kept for this session only");
        if (depth == 0) noted(SettingsStore::WriteOutcome::NotSaved, describe(db, rc));
        if (depth > 0)
            groupFailed = true;  // SQLite may have ended the transaction; later writes must not commit alone
        else if (!sqlite3_get_autocommit(db))
            step(rollback);
    }

    // Commits every delayed write in one transaction; true when the queue is empty after.
    bool drain() {
        if (pending.empty()) return true;
        if (!db || depth > 0) return false;
        int rc = stepRc(begin);
        if (isBusy(rc)) {
            noted(SettingsStore::WriteOutcome::Pending, "the database is locked by another process");
            return false;
        }
        if (rc == SQLITE_DONE) {
            for (const auto& [key, value] : pending)
                if ((rc = upsertRow(key, value)) != SQLITE_DONE) break;
            if (rc == SQLITE_DONE) rc = stepRc(commit);
        }
        if (rc == SQLITE_DONE) {
            log::warn("settings: saved ", pending.size(), " delayed writes to ", path);
            pending.clear();
            noted(SettingsStore::WriteOutcome::Saved);
            return true;
        }
        if (!sqlite3_get_autocommit(db)) step(rollback);
        if (isBusy(rc)) {
            noted(SettingsStore::WriteOutcome::Pending, "the database is locked by another process");
            return false;
        }
        log::error("settings: could not save ", pending.size(), " delayed writes to ", path, ": ",
                   describe(db, rc), "; the values are kept for this session only");
        noted(SettingsStore::WriteOutcome::NotSaved, describe(db, rc));
        pending.clear();
        return true;
    }

    int stepRc(const Statement& s) {
        const int rc = sqlite3_step(s.get());
        sqlite3_reset(s.get());
        return rc == SQLITE_ROW ? SQLITE_DONE : rc;
    }

    void undoTo(std::size_t mark) {
        while (undo.size() > mark) {
            auto& [key, old] = undo.back();
            if (old)
                values.insert_or_assign(key, std::move(*old));
            else
                values.erase(key);
            undo.pop_back();
        }
    }

    void transaction(const std::function<void()>& fn) {
        const bool outer = depth == 0;
        const std::size_t mark = undo.size();
        if (outer && db && !drain()) groupQueued = true;  // older writes wait: the group waits behind them
        if (db && !groupFailed && !groupQueued) {
            const int rc = stepRc(outer ? begin : savepoint);
            if (outer && isBusy(rc)) {
                groupQueued = true;
            } else if (rc != SQLITE_DONE) {
                log::error("settings: could not start a grouped write in ", path, ": ", sqlite3_errmsg(db));
                groupFailed = true;
            }
        }
        ++depth;
        try {
            fn();
        } catch (...) {
            --depth;
            undoTo(mark);
            if (db && outer) {
                if (!sqlite3_get_autocommit(db)) step(rollback);
            } else if (db && !groupFailed && !groupQueued) {
                step(rollbackTo);
                step(release);
            }
            if (outer) groupFailed = groupQueued = false;
            throw;
        }
        --depth;
        if (!outer) {
            if (db && !groupFailed && !groupQueued) step(release);
            return;
        }
        if (!db) {
            noted(SettingsStore::WriteOutcome::NotSaved, "settings are kept in memory only");
        } else if (!groupFailed && !groupQueued) {
            const int rc = stepRc(commit);
            if (isBusy(rc)) {
                if (!sqlite3_get_autocommit(db)) step(rollback);
                groupQueued = true;
            } else if (rc != SQLITE_DONE) {
                log::error("settings: could not commit a grouped write to ", path, ": ", sqlite3_errmsg(db));
                groupFailed = true;
            } else {
                noted(SettingsStore::WriteOutcome::Saved);
            }
        }
        if (db && groupFailed) {
            if (!sqlite3_get_autocommit(db)) step(rollback);
            log::error("settings: a grouped write to ", path,
                       " was not saved; none of its values reached the disk, all are kept for this session");
            noted(SettingsStore::WriteOutcome::NotSaved, "a grouped write could not be committed");
        } else if (db && groupQueued) {
            // The whole group joins the queue, which lands in one transaction: still all or nothing.
            for (const auto& [key, old] : undo)
                if (auto it = values.find(key); it != values.end()) pending.insert_or_assign(key, it->second);
            if (!drain())
                log::warn("settings: ", path, " is locked by another process; a grouped write is kept and saved "
                          "once the lock goes away");
        }
        groupFailed = groupQueued = false;
        undo.clear();
    }

    void flush() {
        if (!db || depth > 0) return;
        drain();
        int frames = 0, copied = 0;
        const int rc = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, &frames, &copied);
        if (rc != SQLITE_OK)
            log::warn("settings: could not checkpoint ", path, ": ", describe(db, rc));
        // The checkpoint syncs the database file; the folder entry needs its own sync
        // the first time the file appears.
        syncDirectory(dir.empty() ? fs::path(".") : dir);
    }
};

SettingsStore::SettingsStore(fs::path path) : impl_(std::make_unique<Impl>()) {
    impl_->path = std::move(path);
    impl_->open();
}

SettingsStore::~SettingsStore() = default;

int SettingsStore::getInt(std::string_view key, int defaultValue) const {
    auto it = impl_->values.find(key);
    if (it == impl_->values.end()) return defaultValue;
    auto v = std::get_if<int>(&it->second);
    return v ? *v : defaultValue;
}

void SettingsStore::setInt(std::string_view key, int value) { impl_->put(key, value); }

float SettingsStore::getFloat(std::string_view key, float defaultValue) const {
    auto it = impl_->values.find(key);
    if (it == impl_->values.end()) return defaultValue;
    auto v = std::get_if<float>(&it->second);
    return v ? *v : defaultValue;
}

void SettingsStore::setFloat(std::string_view key, float value) { impl_->put(key, value); }

std::string SettingsStore::getString(std::string_view key, std::string_view defaultValue) const {
    auto it = impl_->values.find(key);
    if (it == impl_->values.end()) return std::string(defaultValue);
    auto v = std::get_if<std::string>(&it->second);
    return v ? *v : std::string(defaultValue);
}

void SettingsStore::setString(std::string_view key, std::string_view value) {
    impl_->put(key, std::string(value));
}

bool SettingsStore::hasKey(std::string_view key) const { return impl_->values.find(key) != impl_->values.end(); }

void SettingsStore::flush() { impl_->flush(); }

void SettingsStore::transaction(const std::function<void()>& fn) { impl_->transaction(fn); }

const fs::path& SettingsStore::path() const { return impl_->path; }

std::optional<fs::path> SettingsStore::movedAside() const { return impl_->moved; }

bool SettingsStore::persistent() const { return impl_->db != nullptr; }

SettingsStore::WriteOutcome SettingsStore::lastWrite() const { return impl_->lastOutcome; }

const std::string& SettingsStore::lastWriteProblem() const { return impl_->lastProblem; }

bool SettingsStore::retryPending() { return impl_->pending.empty() || impl_->drain(); }

std::size_t SettingsStore::pendingWrites() const { return impl_->pending.size(); }

std::vector<std::pair<std::string, std::string>> SettingsStore::dump() const {
    std::vector<std::pair<std::string, std::string>> out;
    out.reserve(impl_->values.size());
    for (const auto& [key, value] : impl_->values) out.emplace_back(key, valueText(value));
    return out;
}

fs::path SettingsStore::defaultDataDir() {
    // Relative XDG paths are invalid by the base-directory rules and are ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') return fs::path(xdg) / "furrow";
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
        if (const passwd* pw = ::getpwuid(::getuid())) home = pw->pw_dir;
    }
    return fs::path(home && *home ? home : ".") / ".local" / "share" / "furrow";
}

}  // namespace furrow
