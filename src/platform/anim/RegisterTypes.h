#pragma once
// The classes this library binds by name; the program's start and its tests register them.
namespace furrow { class TypeRegistry; }
namespace furrow::anim { void registerTypes(TypeRegistry& types); }
