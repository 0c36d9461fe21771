#pragma once
// Bounds on JSON read from outside (scene files, recordings, driver lines, settings).
// The parser itself keeps its own stack, but printing, copying and comparing a value
// recurse once per level, so a value nested deeper than any real file is refused
// before it is parsed.
#include <cstddef>
#include <string>
#include <string_view>

namespace furrow {

// Deeper than any scene, template, recording or driver value the game writes.
constexpr int kMaxJsonDepth = 256;

// Empty when text nests arrays and objects at most maxDepth deep; else where and why
// it does not ("nested deeper than 256 levels at line 3, column 900").
std::string jsonNestingError(std::string_view text, int maxDepth = kMaxJsonDepth);

}  // namespace furrow
