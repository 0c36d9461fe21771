// The furrow program with the kill test's probe bound as well.
#include "ProgressProbe.h"
#include "app/Program.h"
#include "app/ProgramTypes.h"
#include "platform/scene/TypeRegistry.h"

int main(int argc, char** argv) {
    auto& types = furrow::TypeRegistry::get();
    furrow::app::registerProgramTypes(types);
    types.add<hardening::ProgressProbe>();
    return furrow::app::runCommandLine(argc, argv);
}
