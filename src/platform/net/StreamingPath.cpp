/*
 * Turns a file URL into a resolved path, or a reason for refusing it. The URL form strips the
 * scheme and host, decodes the escapes and hands the result to the path form, which does the
 * confinement check, so both entry points obey the same rule.
 */
#include "platform/net/StreamingPath.h"

#include <algorithm>
#include <cctype>

namespace furrow {
namespace fs = std::filesystem;

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool percentDecode(std::string_view in, std::string& out, std::string& error) {
    out.clear();
    for (std::size_t i = 0; i < in.size(); ++i) {
        if (in[i] != '%') {
            out += in[i];
            continue;
        }
        // Both digits must lie inside the text: "%41" at i = 0 needs index 2 and has size 3, while
        // "%4" is refused.
        int hi = i + 2 < in.size() ? hexValue(in[i + 1]) : -1;
        int lo = i + 2 < in.size() ? hexValue(in[i + 2]) : -1;
        if (hi < 0 || lo < 0) {
            error = "malformed percent escape";
            return false;
        }
        char c = char(hi * 16 + lo);
        // C file calls stop at a NUL, so the name opened could differ from the name checked.
        if (c == '\0') {
            error = "escaped NUL byte";
            return false;
        }
        out += c;
        i += 2;
    }
    return true;
}

bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), s.begin(),
                      [](char a, char b) { return std::tolower((unsigned char)a) == std::tolower((unsigned char)b); });
}

}  // namespace

StreamingPath resolveStreamingPath(const fs::path& path, const fs::path& folder) {
    if (folder.empty()) return {{}, "no streaming-assets folder is set"};
    std::error_code ec;
    fs::path root = fs::weakly_canonical(fs::absolute(folder, ec), ec);
    if (ec) return {{}, "cannot resolve the streaming-assets folder: " + ec.message()};
    fs::path target = fs::weakly_canonical(path.is_absolute() ? path : root / path, ec);
    if (ec) return {{}, "cannot resolve path: " + ec.message()};
    // Compared component by component, so "/a/StreamingAssetsX" is not inside "/a/StreamingAssets".
    auto [r, t] = std::mismatch(root.begin(), root.end(), target.begin(), target.end());
    // A root ending in a slash has an empty last component. "/a/S/" against "/a/S/x" stops there,
    // with the whole folder already matched.
    if (r != root.end() && !(std::next(r) == root.end() && r->empty())) {
        return {{}, "outside the streaming-assets folder " + root.string()};
    }
    return {target, {}};
}

StreamingPath resolveStreamingUrl(std::string_view url, const fs::path& folder) {
    if (!startsWithNoCase(url, "file://")) return {{}, "not a file URL"};
    std::string_view rest = url.substr(7);
    // Removes 9 of the 10 characters, leaving the slash that starts the path.
    if (startsWithNoCase(rest, "localhost/")) rest.remove_prefix(9);
    if (rest.empty() || rest.front() != '/') return {{}, "file URLs may not name a host"};
    std::string decoded, error;
    // Decoded before the path is resolved, so "%2e%2e" is folded just like "..".
    if (!percentDecode(rest, decoded, error)) return {{}, error};
    auto first = decoded.find_first_not_of('/');
    // Keeps exactly one leading slash: in "///a" `first` is 3, so 2 characters go and "/a"
    // remains. Slashes alone shrink to "/".
    decoded.erase(0, first == std::string::npos ? decoded.size() - 1 : first - 1);
    return resolveStreamingPath(fs::path(decoded), folder);
}

}  // namespace furrow
