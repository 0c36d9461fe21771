#pragma once
// The program behind main(): dispatches the command line to a run, validate or types.
#include <istream>
#include <ostream>

#include "app/Options.h"

namespace furrow::app {

// Exit status: 0 success; 1 a failed expectation, a failed validation or a start
// scene that cannot load; 2 a bad command line or a script that cannot be opened.
// Driver output goes to out (JSON lines), messages to err; in feeds "--script -".
int runProgram(const Options& options, std::istream& in, std::ostream& out, std::ostream& err);

// main()'s work once the bound classes are registered: reads argv, runs it on the
// standard streams and reports an escaping error as a failure (exit 1).
int runCommandLine(int argc, char** argv);

}  // namespace furrow::app
