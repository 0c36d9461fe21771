/*
 * Scans raw JSON text once, without parsing it, and counts open brackets outside strings until the
 * limit is passed.
 */
#include "platform/scene/JsonLimits.h"

namespace furrow {

std::string jsonNestingError(std::string_view text, int maxDepth) {
    int depth = 0;
    bool inString = false;
    std::size_t line = 1, lineStart = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\n') line += 1, lineStart = i + 1;
        if (inString) {
            // Skips the escaped character, so the quote in \" does not end the string.
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth)
                return "nested deeper than " + std::to_string(maxDepth) + " levels at line " + std::to_string(line) +
                       ", column " + std::to_string(i - lineStart + 1);
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return {};
}

}  // namespace furrow
