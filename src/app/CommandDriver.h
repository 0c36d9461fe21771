#pragma once
// Drives a running engine from a script of text commands, one per line, between
// frames. Every command prints exactly one JSON object on its own line; a failed
// command prints {"error": ..., "line": N} and the script goes on. Scene changes print
// {"scene": NAME, "buildIndex": I} after the frame that made them. The grammar is
// documented in README.md ("Driver scripts") and kept stable.
#include <functional>
#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace furrow {
class Engine;
}

namespace furrow::window {
class InputRouter;
}

namespace furrow::app {

class Cursor;

// One output line; keys keep the order they were written in, the command's first.
using Reply = nlohmann::ordered_json;

class CommandDriver {
public:
    CommandDriver(Engine& engine, std::ostream& out);
    ~CommandDriver();

    // Runs one line. Returns false once the run should stop (quit, by command or by the game).
    bool execute(std::string_view line);
    // Runs lines until the stream ends or the run stops; lines are read as they come.
    void run(std::istream& script);
    // Frames of the headless frame time (or window frames, with a display attached),
    // reporting scene changes.
    void advanceFrames(long long count);

    // A window to run frames in and take screenshots from.
    struct Display {
        std::function<bool()> frame;   // one frame; false once the window closed
        std::function<bool(const std::string& png, std::string& error)> screenshot;
    };
    void attachDisplay(Display display) { display_ = std::move(display); }
    // Told the path of every widget the click command is about to click (a recording).
    void setClickObserver(std::function<void(const std::string& path)> observer) { clickObserver_ = std::move(observer); }

    // An expectation failed (or could not be checked): the exit status is 1.
    bool failed() const { return failedExpectations_ > 0; }
    int errorCount() const { return errors_; }
    bool stopped() const { return stopped_; }
    // Prints the current scene when it changed since the last report.
    void reportSceneChange();

private:
    void emit(const Reply& line);
    void error(const std::string& message);
    void dispatch(const std::string& command, Cursor& args);

    Engine& engine_;
    std::ostream& out_;
    // Pad buttons through the input table, as a connected pad would press them.
    std::unique_ptr<window::InputRouter> pad_;
    Display display_;
    std::function<void(const std::string&)> clickObserver_;
    int lineNumber_ = 0;
    int errors_ = 0;
    int failedExpectations_ = 0;
    int scenesSeen_ = 0;
    bool stopped_ = false;
};

}  // namespace furrow::app
