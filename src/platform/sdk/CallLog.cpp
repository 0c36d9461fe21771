/*
 * Keeps text lines in order behind one mutex and hands out copies or counts, so no caller holds a
 * reference into the list.
 */
#include "platform/sdk/CallLog.h"

#include <algorithm>

namespace furrow {

void CallLog::add(std::string line) {
    std::lock_guard lock(mutex_);
    lines_.push_back(std::move(line));
}

std::vector<std::string> CallLog::lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

bool CallLog::contains(std::string_view fragment) const { return count(fragment) > 0; }

// Counts lines, not occurrences: "a a" counts once for "a".
std::size_t CallLog::count(std::string_view fragment) const {
    std::lock_guard lock(mutex_);
    return std::size_t(std::count_if(lines_.begin(), lines_.end(),
                                     [&](const std::string& l) { return l.find(fragment) != std::string::npos; }));
}

void CallLog::clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

}  // namespace furrow
