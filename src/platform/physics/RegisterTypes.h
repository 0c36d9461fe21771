#pragma once
// The classes this library binds by name, registered by the program's start and by
// the tests that use them.
namespace furrow {
class TypeRegistry;
}

namespace furrow::physics {

void registerTypes(TypeRegistry& types);

}  // namespace furrow::physics
