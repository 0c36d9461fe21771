#include <iostream>
#include <string>
#include <vector>

#include "app/Options.h"
#include "app/Program.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    auto parsed = furrow::app::parseOptions(args);
    if (!parsed.ok()) {
        std::cerr << "furrow: " << parsed.error << "\nTry 'furrow --help'.\n";
        return 2;
    }
    try {
        return furrow::app::runProgram(parsed.options, std::cin, std::cout, std::cerr);
    } catch (const std::exception& e) {
        std::cerr << "furrow: " << e.what() << "\n";
        return 1;
    }
}
