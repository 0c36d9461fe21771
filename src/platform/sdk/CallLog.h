#pragma once
// What an SDK stand-in was asked and what it answered, in order, for tests and the
// command driver. Lines read "call <operation> <details>" for calls from the game and
// "event <name> <details>" for callbacks delivered. Thread-safe.
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace furrow {

class CallLog {
public:
    void add(std::string line);
    std::vector<std::string> lines() const;
    bool contains(std::string_view fragment) const;
    std::size_t count(std::string_view fragment) const;
    void clear();

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

}  // namespace furrow
