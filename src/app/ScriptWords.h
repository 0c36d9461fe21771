#pragma once
// The words of one driver-script line, and the error a command throws when it
// cannot be read or cannot run.
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace furrow::app {

// A command that cannot run; the message is printed after the command's name.
struct CommandError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
// The first word names no command: the message is printed alone.
struct UnknownCommand : CommandError {
    using CommandError::CommandError;
};
[[noreturn]] inline void fail(const std::string& message) { throw CommandError(message); }

// Bare words end at white space; a word in double quotes may hold spaces, with \" and
// \\ as escapes.
class Cursor {
public:
    explicit Cursor(std::string_view text) : rest_(text) {}

    bool atEnd() {
        skipSpace();
        return rest_.empty();
    }

    std::optional<std::string> optionalWord() {
        skipSpace();
        if (rest_.empty()) return std::nullopt;
        if (rest_.front() != '"') {
            std::size_t n = 0;
            while (n < rest_.size() && !isSpace(rest_[n])) ++n;
            std::string w(rest_.substr(0, n));
            rest_.remove_prefix(n);
            return w;
        }
        std::string w;
        std::size_t i = 1;
        for (;; ++i) {
            if (i >= rest_.size()) fail("a quoted word has no closing quote");
            char c = rest_[i];
            if (c == '"') break;
            if (c == '\\' && i + 1 < rest_.size() && (rest_[i + 1] == '"' || rest_[i + 1] == '\\')) c = rest_[++i];
            w += c;
        }
        rest_.remove_prefix(i + 1);
        if (!rest_.empty() && !isSpace(rest_.front())) fail("text right after a closing quote");
        return w;
    }

    std::string word(const std::string& what) {
        auto w = optionalWord();
        if (!w) fail("needs " + what);
        return *w;
    }

    // Everything left, without the white space around it.
    std::string rest() {
        skipSpace();
        std::string_view r = rest_;
        while (!r.empty() && isSpace(r.back())) r.remove_suffix(1);
        rest_ = {};
        return std::string(r);
    }

    void end() {
        skipSpace();
        if (!rest_.empty()) fail("unexpected '" + std::string(rest_) + "'");
    }

private:
    static bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
    void skipSpace() {
        while (!rest_.empty() && isSpace(rest_.front())) rest_.remove_prefix(1);
    }
    std::string_view rest_;
};

}  // namespace furrow::app
