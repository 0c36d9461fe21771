/*
 * Keeps accepted log lines in memory for later queries and, while echo is on, prints them to
 * stderr. One process-wide state holds lines and settings, and each function that uses it takes
 * its mutex. Lines below the minimum level are neither printed nor kept.
 */
#include "platform/log/Log.h"

#include <cstdio>
#include <mutex>

namespace furrow::log {
namespace {
struct State {
    std::mutex mutex;
    std::vector<Line> lines;
    bool echo = true;
    Level minimum = Level::Debug;
    static constexpr std::size_t kMaxCaptured = 200000;  // long headless runs must not grow without bound
};
// Built on first use, so logging from another file's static initialiser finds it ready.
State& state() {
    static State s;
    return s;
}
}  // namespace

const char* levelName(Level level) {
    switch (level) {
        case Level::Debug: return "debug";
        case Level::Warning: return "warning";
        case Level::Error: return "error";
    }
    return "?";
}

void write(Level level, std::string_view text) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (level < s.minimum) return;
    if (s.echo) std::fprintf(stderr, "[%s] %.*s\n", levelName(level), int(text.size()), text.data());
    // Drops the oldest 100000 lines in one go, so the costly shift of the rest comes once per
    // 100000 writes, not on each one.
    if (s.lines.size() >= State::kMaxCaptured) s.lines.erase(s.lines.begin(), s.lines.begin() + State::kMaxCaptured / 2);
    s.lines.push_back({level, std::string(text)});
}

void setEchoToStderr(bool on) {
    std::lock_guard lock(state().mutex);
    state().echo = on;
}

void setMinimumLevel(Level level) {
    std::lock_guard lock(state().mutex);
    state().minimum = level;
}

// The copy is made under the lock, so the caller can read it while other threads write.
std::vector<Line> captured() {
    std::lock_guard lock(state().mutex);
    return state().lines;
}

void clearCapture() {
    std::lock_guard lock(state().mutex);
    state().lines.clear();
}

bool contains(std::string_view fragment) {
    std::lock_guard lock(state().mutex);
    for (auto& l : state().lines)
        if (l.text.find(fragment) != std::string::npos) return true;
    return false;
}

bool contains(Level level, std::string_view fragment) {
    std::lock_guard lock(state().mutex);
    for (auto& l : state().lines)
        if (l.level == level && l.text.find(fragment) != std::string::npos) return true;
    return false;
}

// Counts only lines still kept, not those filtered, cleared or dropped at the limit.
std::size_t count(Level level) {
    std::lock_guard lock(state().mutex);
    std::size_t n = 0;
    for (auto& l : state().lines) n += l.level == level;
    return n;
}

}  // namespace furrow::log
