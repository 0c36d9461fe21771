/*
 * Runs script lines against the engine in two stages: read turns text into a step or an error
 * message, and perform runs the step or reports the error. execute does both for one line at once,
 * while runWhole reads the complete script before performing anything. Steps call back into the
 * driver to advance frames and emit replies, and exceptions they throw end up as error lines. Once
 * stopped_ is set, no further step runs.
 */
#include "app/CommandDriver.h"

#include <string>
#include <vector>

#include "app/ScriptWords.h"
#include "platform/runtime/Engine.h"
#include "platform/scene/AssetCache.h"
#include "platform/store/SettingsStore.h"
#include "platform/window/InputBindings.h"
#include "platform/window/InputMap.h"

namespace furrow::app {

using Json = nlohmann::json;

CommandDriver::CommandDriver(Engine& engine, std::ostream& out) : engine_(engine), out_(out) {}
CommandDriver::~CommandDriver() = default;

void CommandDriver::emit(const Reply& line) {
    // Replacement keeps a line with broken UTF-8 (from a script or scene data) printable.
    out_ << line.dump(-1, ' ', false, Json::error_handler_t::replace) << '\n';
    // Flushed per line so that a bot waiting on a pipe gets the reply before it has to send its
    // next command.
    out_.flush();
}

void CommandDriver::error(const std::string& message) {
    ++errors_;
    emit({{"error", message}, {"line", lineNumber_}});
}

// An expect that cannot be read or run fails the run like one that does not match.
void CommandDriver::fault(const std::string& command, const std::string& message) {
    // The command word is stored before its arguments are read, so a malformed expect still
    // arrives here as "expect" and is counted.
    if (command == "expect") ++failedExpectations_;
    error(command.empty() ? message : command + ": " + message);
}

window::InputRouter& CommandDriver::padRouter() {
    // A rebinding made since (the settings screen, bind) reaches the pad as it would a window's.
    const std::string bindings = engine_.settings().getString(window::kBindingsKey);
    if (!pad_ || bindings != padBindingsSeen_) {
        auto map = window::withStoredBindings(window::InputMap::loadOrBuiltIn(engine_.assets().assetsDir() / "input.json"),
                                              engine_.settings());
        // An open router gets a new map instead of being replaced, so references handed out
        // earlier stay valid.
        if (pad_) pad_->setMap(std::move(map));
        else pad_ = std::make_unique<window::InputRouter>(engine_.input(), std::move(map));
        padBindingsSeen_ = bindings;
    }
    return *pad_;
}

void CommandDriver::reportSceneChange() {
    // The load count is compared, not the name, so loading the same scene again is reported too.
    if (engine_.scenesLoaded() == scenesSeen_) return;
    scenesSeen_ = engine_.scenesLoaded();
    emit({{"scene", engine_.scene().name()}, {"buildIndex", engine_.scene().buildIndex()}});
}

void CommandDriver::advanceFrames(long long count) {
    for (long long i = 0; i < count && !engine_.quitRequested(); ++i) {
        if (display_.frame) {
            if (!display_.frame()) {
                // A closed window is turned into a quit request, so the block after the loop
                // reports it like a quit by the game.
                engine_.requestQuit();
                break;
            }
        } else {
            engine_.runFrames(1);
        }
        reportSceneChange();
    }
    // stopped_ keeps the quit line from being printed twice, and from following the quit command's
    // own reply.
    if (engine_.quitRequested() && !stopped_) {
        stopped_ = true;
        emit({{"quit", "the game asked to quit"}, {"frame", engine_.clock().frameCount}});
    }
}

CommandDriver::ReadLine CommandDriver::read(std::string_view text, int number) {
    ReadLine line;
    line.number = number;
    Cursor args(text);
    try {
        auto w = args.optionalWord();
        if (!w || w->front() == '#') return line;
        line.command = *w;
        line.step = readCommand(line.command, args);
    } catch (const UnknownCommand& e) {
        // With the command cleared, fault prints the message without a "command: " prefix, as the
        // message already names the word.
        line.command.clear();
        line.error = e.what();
    } catch (const CommandError& e) {
        line.error = e.what();
    } catch (const std::exception& e) {
        line.error = std::string("failed: ") + e.what();
    }
    return line;
}

void CommandDriver::perform(const ReadLine& line) {
    lineNumber_ = line.number;
    if (!line.error.empty()) {
        fault(line.command, line.error);
        return;
    }
    // Blank lines and # comments have neither error nor step; they still use up a line number.
    if (!line.step) return;
    try {
        line.step(*this);
    } catch (const CommandError& e) {
        fault(line.command, e.what());
    } catch (const std::exception& e) {
        fault(line.command, std::string("failed: ") + e.what());
    }
}

bool CommandDriver::execute(std::string_view text) {
    const int number = lineNumber_ + 1;
    lineNumber_ = number;
    if (stopped_) return false;
    perform(read(text, number));
    return !stopped_;
}

void CommandDriver::run(std::istream& script) {
    std::string line;
    while (!stopped_ && std::getline(script, line)) execute(line);
}

void CommandDriver::runWhole(std::istream& script) {
    std::vector<ReadLine> lines;
    int number = lineNumber_;
    for (std::string text; std::getline(script, text);) lines.push_back(read(text, ++number));
    for (const ReadLine& line : lines)
        if (!line.error.empty()) perform(line);
    for (const ReadLine& line : lines) {
        if (stopped_) break;
        if (line.error.empty()) perform(line);
    }
    // perform has moved lineNumber_ to the lines it ran, so it is set to the last line read and
    // later numbering continues from there.
    lineNumber_ = number;
}

}  // namespace furrow::app
