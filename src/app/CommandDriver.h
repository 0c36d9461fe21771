#pragma once
// Drives a running engine from a script of text commands, one per line, between
// frames. Every command prints exactly one JSON object on its own line; a failed
// command prints {"error": ..., "line": N} and the script goes on. Scene changes print
// {"scene": NAME, "buildIndex": I} after the frame that made them. The commands are
// the table in CommandTable.h; README.md ("Driver scripts") documents them.
#include <functional>
#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "app/CommandTable.h"

namespace furrow {
class Engine;
}

namespace furrow::window {
class InputRouter;
}

namespace furrow::app {


// One output line; keys keep the order they were written in, the command's first.
using Reply = nlohmann::ordered_json;

class CommandDriver {
public:
    CommandDriver(Engine& engine, std::ostream& out);
    ~CommandDriver();

    // Runs one line. Returns false once the run should stop (quit, by command or by the game).
    bool execute(std::string_view line);
    // Runs lines until the stream ends or the run stops; lines are read as they come
    // (standard input, where a bot answers each reply).
    void run(std::istream& script);
    // Reads the whole script first and reports every line that cannot be read, with
    // its number, before the first command runs; then runs the readable lines.
    void runWhole(std::istream& script);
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

    // For the command table's steps.
    Engine& engine() { return engine_; }
    void emit(const Reply& line);
    void countFailedExpectation() { ++failedExpectations_; }
    // Opened on first use, from the input table and the stored bindings.
    window::InputRouter& padRouter();
    window::InputRouter* openPadRouter() { return pad_.get(); }
    const Display& display() const { return display_; }
    void noteClick(const std::string& path) {
        if (clickObserver_) clickObserver_(path);
    }
    void stop() { stopped_ = true; }

private:
    // One line read ahead of its turn: its step, or why it cannot run.
    struct ReadLine {
        int number = 0;
        std::string command;
        CommandStep step;
        std::string error;
    };
    ReadLine read(std::string_view line, int number);
    void perform(const ReadLine& line);
    void error(const std::string& message);
    void fault(const std::string& command, const std::string& message);

    Engine& engine_;
    std::ostream& out_;
    // Pad buttons through the input table, as a connected pad would press them.
    std::unique_ptr<window::InputRouter> pad_;
    std::string padBindingsSeen_;   // input.bindings when pad_'s map was made
    Display display_;
    std::function<void(const std::string&)> clickObserver_;
    int lineNumber_ = 0;
    int errors_ = 0;
    int failedExpectations_ = 0;
    int scenesSeen_ = 0;
    bool stopped_ = false;
};

}  // namespace furrow::app
