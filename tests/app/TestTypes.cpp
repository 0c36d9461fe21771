/*
 * Registers the program's own types, then adds the probe beside them.
 */
#include "TestTypes.h"

#include "Probe.h"
#include "app/ProgramTypes.h"
#include "platform/scene/TypeRegistry.h"

void furrow::testing::registerTestTypes() {
    auto& types = TypeRegistry::get();
    app::registerProgramTypes(types);
    types.add<Probe>();
}
