#pragma once
// The classes this library binds by name; the program's start and its tests register them.
namespace furrow { class TypeRegistry; }
namespace game::levels { void registerTypes(furrow::TypeRegistry& types); }
