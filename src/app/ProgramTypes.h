#pragma once
// Every class the program binds by name, library by library.
namespace furrow {
class TypeRegistry;
}

namespace furrow::app {

// Calls each library's registerTypes, the engine's before the game's. Every library is
// named here, so one missing from the link fails the build instead of leaving its
// classes unknown to scene files.
void registerProgramTypes(TypeRegistry& types);

}  // namespace furrow::app
