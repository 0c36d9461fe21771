#pragma once
// The classes this library binds by name; the program's start and its tests register them.
namespace furrow { class TypeRegistry; }
// physicslib, not physics: furrow::physics() is the running world.
namespace furrow::physicslib { void registerTypes(TypeRegistry& types); }
