/*
 * Makes the asynchronous IndexedDB sync of Emscripten's file system look like a blocking call that
 * returns a bool and a reason. Mounting has to come first, because its outcome sets the flag that
 * decides whether a later sync does any work.
 */
#include "platform/store/web/PersistentFiles.h"

#include <emscripten.h>

#include <cstdlib>

namespace furrow::web {
namespace {

bool mounted = false;

// Both return a malloc'ed error text, or null on success.
EM_ASYNC_JS(char*, mountAndLoad, (const char* folder), {
    const path = UTF8ToString(folder);
    try {
        FS.mkdirTree(path);
        FS.mount(IDBFS, {}, path);
    } catch (e) {
        return allocateUTF8("cannot mount " + path + ": " + e);
    }
    const error = await new Promise(resolve => FS.syncfs(true, err => resolve(err)));
    return error ? allocateUTF8("cannot read the saved files: " + error) : 0;
});

// syncfs(false) copies from memory to IndexedDB; mountAndLoad passes true for the opposite
// direction.
EM_ASYNC_JS(char*, saveChanges, (), {
    const error = await new Promise(resolve => FS.syncfs(false, err => resolve(err)));
    return error ? allocateUTF8("the browser did not keep the files: " + error) : 0;
});

// Takes ownership of the text: it is copied into why before being freed. On success why keeps its
// old content.
bool answer(char* error, std::string& why) {
    if (!error) return true;
    why = error;
    std::free(error);
    return false;
}

}  // namespace

bool mountPersistentFolder(const std::filesystem::path& folder, std::string& why) {
    mounted = answer(mountAndLoad(folder.c_str()), why);
    return mounted;
}

bool syncPersistentFolder(std::string& why) { return !mounted || answer(saveChanges(), why); }

}  // namespace furrow::web
