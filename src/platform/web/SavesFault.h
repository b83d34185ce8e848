// How the page's save helpers (web/velkaron-pre.js) report a failed step to IndexedDB, and the
// error the game shows for it.
#pragma once

#include <cerrno>

#include "platform/InOutError.h"

namespace velkaron::web {

// The numbers velkaron-pre.js answers with; 0 is success.
enum TSavesFault { SavesDenied = 1, SavesFull = 2, SavesFailed = 3 };

[[noreturn]] inline void ThrowSavesFault(int fault) {
    switch (fault) {
        case SavesDenied:  // no IndexedDB, or the browser refuses the page its storage
            throw InOutError(TFileFault::AccessDenied, EACCES);
        case SavesFull:
            throw InOutError(TFileFault::DiskFull, ENOSPC);
        default:
            throw InOutError(TFileFault::Other, EIO);
    }
}

}  // namespace velkaron::web
