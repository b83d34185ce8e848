// The save lock as flock on the folder: a folder is never replaced by a save, unlike the file, so a
// copy that waited holds the lock on the folder the next save goes into.
#include "platform/SaveLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace velkaron {

TSaveLock::TSaveLock(const std::filesystem::path& file) {
    const std::filesystem::path folder = file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    int result;
    while ((result = ::flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
    }
    if (result != 0) {
        ::close(fd);
        return;
    }
    Handle = fd;
}

TSaveLock::~TSaveLock() {
    // Closing the descriptor lets the lock go.
    if (Handle >= 0) ::close(static_cast<int>(Handle));
}

}  // namespace velkaron
