/*
 * Registers the two test behaviours, so scene files can name them.
 */
#include "TestTypes.h"

#include "TestBehaviours.h"
#include "platform/scene/TypeRegistry.h"

void furrow::testing::registerTestTypes() { TypeRegistry::get().add<Recorder, Quiet>(); }
