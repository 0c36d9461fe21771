#pragma once
// The browser keeps files in memory; a folder mounted from the page's IndexedDB survives
// reloads only once synced (browser build only).
#include <filesystem>
#include <string>

namespace furrow::web {

// Mounts the persistent folder at `folder` and loads what an earlier visit saved; waits
// until it is there. False with a reason (the folder then works in memory only).
bool mountPersistentFolder(const std::filesystem::path& folder, std::string& why);
// Writes the mounted folder's changes to IndexedDB and waits until the browser confirms
// them. True when nothing is mounted. False with a reason.
bool syncPersistentFolder(std::string& why);

}  // namespace furrow::web
