// DurableFile in the browser. The POSIX steps run on Emscripten's file system, whose folder with the
// high-score file is an IndexedDB mount (web/velkaron-pre.js): a change is kept only once that folder
// has been copied to IndexedDB, so every write waits for the copy before the game goes on.
#include <emscripten.h>

#include <cerrno>

// The POSIX unit under other names; the names the game calls are defined below.
#define CreateEmptyFile PosixCreateEmptyFile
#define ReplaceFile PosixReplaceFile
#include "platform/posix/PosixDurableFile.cpp"
#undef CreateEmptyFile
#undef ReplaceFile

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

void Persist() {
    if (PersistMountedFolders() != 0) throw velkaron::InOutError(velkaron::TFileFault::Other, EIO);
}

}  // namespace

namespace velkaron {

void CreateEmptyFile(const fs::path& path) {
    PosixCreateEmptyFile(path);
    Persist();
}

void ReplaceFile(const fs::path& path, std::span<const std::uint8_t> bytes) {
    PosixReplaceFile(path, bytes);
    Persist();
}

}  // namespace velkaron
