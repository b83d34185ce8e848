// The save lock in a browser: a Web Lock shared by every tab of the page, then the folder read back
// from IndexedDB, since each tab keeps a copy of its own in memory. The lock is held while the
// promise its request waits on stays unresolved; the destructor resolves it (web/velkaron-pre.js).
#include "platform/SaveLock.h"

#include <emscripten.h>

#include "platform/web/SavesFault.h"

namespace {

// The lock's number, 0 where the browser has no Web Locks or the wait was given up.
EM_ASYNC_JS(int, TakeSaveLock, (), {
    try {
        return await Module.velkaronSaves.lock();
    } catch (error) {
        return 0;
    }
});

// 0 once the folder holds what IndexedDB holds; a TSavesFault otherwise. A rejected promise would
// never wake the program, so every failure is an answer.
EM_ASYNC_JS(int, ReadSavesBack, (), {
    try {
        return await Module.velkaronSaves.sync(true);
    } catch (error) {
        return 3;
    }
});

EM_JS(void, ReleaseSaveLock, (int lock), { Module.velkaronSaves.unlock(lock); });

}  // namespace

namespace velkaron {

TSaveLock::TSaveLock(const std::filesystem::path& /*file*/) {
    // One folder holds the saves in a browser, so one lock covers them.
    const int lock = TakeSaveLock();
    if (const int fault = ReadSavesBack(); fault != 0) {
        ReleaseSaveLock(lock);
        web::ThrowSavesFault(fault);
    }
    Handle = lock;
}

TSaveLock::~TSaveLock() {
    ReleaseSaveLock(static_cast<int>(Handle));
}

}  // namespace velkaron
