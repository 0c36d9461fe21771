#pragma once
// The driver's commands as data: each entry reads its arguments from a line without
// touching the engine, and hands back the step that runs it. A whole script is read
// this way before its first step, so a bad line is found before any frame runs.
// --help-script prints the grammar from this table; README.md's table is checked
// against it.
#include <functional>
#include <string>
#include <vector>

namespace furrow::app {

class CommandDriver;
class Cursor;

// What a read line does when its turn comes; it may throw CommandError.
using CommandStep = std::function<void(CommandDriver&)>;

struct CommandEntry {
    std::string name;    // the first word, or two for a family ("pref get")
    std::string usage;   // the grammar line, as the README writes it: "key NAME down|up|tap"
    std::string help;    // one line
    std::function<CommandStep(Cursor&)> read;   // reads the words after the name
};

const std::vector<CommandEntry>& commandTable();

// The step for the words of a line after its first word; throws CommandError, or
// UnknownCommand when the table has no such command.
CommandStep readCommand(const std::string& command, Cursor& args);

// The grammar for --help-script.
std::string scriptGrammar();

}  // namespace furrow::app
