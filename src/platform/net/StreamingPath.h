#pragma once
// The confinement of file URLs to the streaming-assets folder.
//
// A file is served only when its fully resolved path (symlinks followed, "." and ".."
// folded, percent escapes decoded) lies inside the resolved folder. Anything else is
// refused with a reason: "..", other absolute paths, symlinks that lead out, a sibling
// folder whose name merely starts with the folder's name, hosts other than localhost.
#include <filesystem>
#include <string>
#include <string_view>

namespace furrow {

struct StreamingPath {
    std::filesystem::path path;  // resolved; empty when refused
    std::string error;           // why it was refused; empty when allowed
    bool ok() const { return error.empty(); }
};

// `url` is "file://" followed by an absolute path (any number of leading slashes) or
// "file://localhost/..."; the check does not require the file to exist.
StreamingPath resolveStreamingUrl(std::string_view url, const std::filesystem::path& folder);
// A path relative to the folder, or an absolute one that must lie inside it.
StreamingPath resolveStreamingPath(const std::filesystem::path& path, const std::filesystem::path& folder);

}  // namespace furrow
