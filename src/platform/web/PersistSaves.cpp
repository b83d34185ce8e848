// The browser's file system keeps the high-score folder in memory, mounted over IndexedDB
// (web/velkaron-pre.js): a change is kept only once that folder has been copied to IndexedDB, so
// every save waits for the copy before the game goes on.
#include "platform/PersistSaves.h"

#include <emscripten.h>

#include "platform/web/SavesFault.h"

namespace {

// 0 once the mounted folder is in IndexedDB; a TSavesFault otherwise, the browser's error in the
// console. Never waits for ever: the page's helper gives up on a storage that does not answer.
EM_ASYNC_JS(int, PersistMountedFolders, (), {
    try {
        return await Module.velkaronSaves.sync(false);
    } catch (error) {
        return 3;
    }
});

}  // namespace

namespace velkaron {

void PersistSaves() {
    if (const int fault = PersistMountedFolders(); fault != 0) web::ThrowSavesFault(fault);
}

}  // namespace velkaron
