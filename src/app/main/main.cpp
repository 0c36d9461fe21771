/*
 * Registers the program's types, then runs the command line and returns its status.
 */
#include "app/Program.h"
#include "app/ProgramTypes.h"
#include "platform/scene/TypeRegistry.h"

int main(int argc, char** argv) {
    furrow::app::registerProgramTypes(furrow::TypeRegistry::get());
    return furrow::app::runCommandLine(argc, argv);
}
