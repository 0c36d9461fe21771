#pragma once
// The persistent key-value settings store: integers, floats and strings under string
// keys, in an SQLite database file.
//
// Contract:
// - Reads are served from an in-memory copy loaded at open.
// - Every write is committed at once, in its own transaction, before the call returns;
//   a process killed after a write returned keeps that write. The exception: while
//   another process holds the database's write lock, a write waits only briefly, then
//   joins a queue that retryPending() (called by the engine every frame) commits in
//   order once the lock goes away, and the store's destruction tries one last time.
// - flush() forces the database to stable storage (a checkpoint and fsync).
// - A key holds one value of one type; writing another type replaces it.
// - A damaged database (a failed integrity check, or a read error on a file that opened)
//   is moved aside (renamed with a ".damaged-<time>" suffix, never deleted), an error
//   line names both paths, and a fresh store starts with every row that could still be
//   read. A file that merely cannot be opened (permissions, no file handles left, a
//   folder in the way) is left alone: the store runs from memory and tries again at
//   the next start.
// - A write that cannot be committed (disk full, read-only folder) logs an error line
//   and keeps the in-memory value, so the running game stays consistent.
// - A folder that cannot be written at open leaves the store working in memory only
//   (persistent() is false): values already on disk are still read when possible.
//
// Durability: a returned write survives the process being killed; surviving a power cut
// needs flush(). Reads of a key under another type than it holds give the default.
// Not thread-safe: one owner thread.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <functional>
#include <utility>
#include <vector>

namespace furrow {

class SettingsStore {
public:
    // Opens (or creates) the database at path; its folder is created when missing.
    explicit SettingsStore(std::filesystem::path path);
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    int getInt(std::string_view key, int defaultValue = 0) const;
    void setInt(std::string_view key, int value);
    float getFloat(std::string_view key, float defaultValue = 0.0f) const;
    // The game never writes floats; tools and tests do.
    void setFloat(std::string_view key, float value);
    std::string getString(std::string_view key, std::string_view defaultValue = "") const;
    void setString(std::string_view key, std::string_view value);
    bool hasKey(std::string_view key) const;
    // Does nothing inside transaction(): only committed data can be flushed.
    void flush();

    // What became of the last write (or group of writes).
    enum class WriteOutcome { Saved, Pending, NotSaved };
    WriteOutcome lastWrite() const;
    // Why the last write was not saved (empty when it was).
    const std::string& lastWriteProblem() const;
    // Commits the writes that waited on another process's lock; true when none wait.
    // Cheap when the queue is empty.
    bool retryPending();
    std::size_t pendingWrites() const;

    // Several writes that must land together or not at all (a win's coins and its unlock).
    // Writes inside fn join one transaction; nested calls join the outer one.
    // When fn throws, its writes are undone on disk and in memory, and the exception
    // propagates; a nested call that throws undoes only its own writes.
    void transaction(const std::function<void()>& fn);

    const std::filesystem::path& path() const;
    // The file a damaged database was moved to at open, if that happened.
    std::optional<std::filesystem::path> movedAside() const;
    // False when writes only reach memory (the folder or file could not be written at open).
    bool persistent() const;
    // Every key with its value as text, sorted by key; for the driver and tools.
    std::vector<std::pair<std::string, std::string>> dump() const;

    // The default location: $XDG_DATA_HOME/furrow (or ~/.local/share/furrow).
    static std::filesystem::path defaultDataDir();
    static constexpr const char* kFileName = "settings.db";

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace furrow
