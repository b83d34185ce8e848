// The browser's file system keeps the high-score folder in memory, mounted over IndexedDB
// (web/velkaron-pre.js): a change is kept only once that folder has been copied to IndexedDB, so
// every save waits for the copy before the game goes on.
#include "platform/PersistSaves.h"

#include <emscripten.h>

#include <cerrno>

#include "platform/InOutError.h"

namespace {

// 0 once the mounted folders are in IndexedDB; the browser's error is in the console otherwise.
EM_ASYNC_JS(int, PersistMountedFolders, (), {
    return await new Promise(function(resolve) {
        FS.syncfs(
            false, function(error) {
                if (error) console.error("Velkaron: saving to IndexedDB failed:", error);
                resolve(error ? 1 : 0);
            });
    });
});

}  // namespace

namespace velkaron {

void PersistSaves() {
    if (PersistMountedFolders() != 0) throw InOutError(TFileFault::Other, EIO);
}

}  // namespace velkaron
