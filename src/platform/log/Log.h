#pragma once
// Debug, warning and error lines. Every line goes to standard error (unless muted)
// and to an in-memory capture that tests read. Thread-safe: SDK stand-ins log from
// their worker threads.
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace furrow::log {

enum class Level { Debug, Warning, Error };

struct Line {
    Level level;
    std::string text;
};

void write(Level level, std::string_view text);

// Builds a line from any streamable parts: log::debug("level ", n, " won").
template <class... Parts>
std::string cat(const Parts&... parts) {
    std::ostringstream out;
    (out << ... << parts);
    return out.str();
}

template <class... Parts> void debug(const Parts&... p) { write(Level::Debug, cat(p...)); }
template <class... Parts> void warn(const Parts&... p) { write(Level::Warning, cat(p...)); }
template <class... Parts> void error(const Parts&... p) { write(Level::Error, cat(p...)); }

// Standard error output; on by default. Tests and benchmarks mute it.
void setEchoToStderr(bool on);
// Lines below this level are neither echoed nor captured.
void setMinimumLevel(Level level);

// The capture keeps every line since the last clear.
std::vector<Line> captured();
void clearCapture();
// True when a captured line of that level (or any level) contains the fragment.
bool contains(std::string_view fragment);
bool contains(Level level, std::string_view fragment);
std::size_t count(Level level);

const char* levelName(Level level);

}  // namespace furrow::log
