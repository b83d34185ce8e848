// DurableFile through the POSIX calls: a temporary file, fsync, rename, and fsync of the folder; then
// whatever else the system needs to keep the file (PersistSaves).
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <random>
#include <system_error>

#include "platform/DurableFile.h"
#include "platform/PersistSaves.h"
#include "platform/TemporaryFiles.h"

namespace velkaron {

namespace {

namespace fs = std::filesystem;

TFileFault FaultOf(int error) {
    switch (error) {
        case ENOENT:
            return TFileFault::NotFound;
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR:  // creating or replacing a file where a folder stands
            return TFileFault::AccessDenied;
        case EMFILE:
        case ENFILE:
            return TFileFault::TooManyOpenFiles;
        case ENOSPC:
        case EDQUOT:
            return TFileFault::DiskFull;
        case ENAMETOOLONG:
        case EINVAL:
            return TFileFault::InvalidName;
        default:
            return TFileFault::Other;
    }
}

[[noreturn]] void Fail(int error) {
    throw InOutError(FaultOf(error), error);
}

// A descriptor that is closed on every path; Close reports the failure on the normal one.
class TFile {
public:
    explicit TFile(int fd) : Fd(fd) {}
    ~TFile() {
        if (Fd >= 0) ::close(Fd);
    }
    TFile(const TFile&) = delete;
    TFile& operator=(const TFile&) = delete;
    void Close() {
        const int fd = Fd;
        Fd = -1;
        if (::close(fd) != 0 && errno != EINTR) Fail(errno);
    }
    int Fd;
};

// Reads up to size bytes; fewer only at the end of the file.
std::size_t ReadFully(int fd, std::uint8_t* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, data + done, size - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            Fail(errno);
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

// Writes from the start of the file, whatever was there before.
void WriteFully(int fd, std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (n < 0) {
            if (errno == EINTR) continue;
            Fail(errno);
        }
        done += static_cast<std::size_t>(n);
    }
}

// EINVAL only says the file cannot be synced at all; there is nothing to wait for then.
void Sync(int fd) {
    if (::fsync(fd) != 0 && errno != EINVAL) Fail(errno);
}

// The file a path names once its symbolic links are followed; a relative link is read from its own
// folder. A link to nothing names the file that the save will create.
fs::path ThroughLinks(fs::path path) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0) {
            if (errno == ENOENT) return path;
            Fail(errno);
        }
        if (!S_ISLNK(st.st_mode)) return path;
        std::error_code ec;
        const fs::path link = fs::read_symlink(path, ec);
        if (ec) Fail(ec.value());
        path = link.is_absolute() ? link : path.parent_path() / link;
    }
    Fail(ELOOP);
}

// A new file beside the target, created exclusively so nobody else's file is ever reused. -1 with
// errno set when the folder takes none.
int CreateTemporary(const fs::path& target, fs::path& name) {
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = TemporaryBeside(target, static_cast<std::uint64_t>(::getpid()),
                               std::uint64_t{random()} << 32 | std::uint64_t{random()});
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

// Makes the rename itself durable. The new content is in place already, so a folder that cannot be
// opened or flushed is no failure of the save.
void SyncFolder(const fs::path& target) {
    const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    (void)::fsync(fd);
    ::close(fd);
}

}  // namespace

bool ProcessIsGone(std::uint64_t processId) {
    return processId == 0 || processId > INT_MAX || (::kill(static_cast<pid_t>(processId), 0) != 0 && errno == ESRCH);
}

std::optional<std::vector<std::uint8_t>> ReadOrdinaryFile(const fs::path& path, std::size_t limit) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    TFile file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.Fd < 0) Fail(errno);
    std::vector<std::uint8_t> bytes(limit);
    bytes.resize(ReadFully(file.Fd, bytes.data(), bytes.size()));
    file.Close();
    return bytes;
}

namespace {

void CreateOnDisk(const fs::path& path) {
    // Non-blocking, so a pipe of that name cannot hang the start.
    TFile file(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0666));
    if (file.Fd < 0) Fail(errno);
    file.Close();
}

void ReplaceOnDisk(const fs::path& path, std::span<const std::uint8_t> bytes) {
    const fs::path target = ThroughLinks(path);

    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (!exists && errno != ENOENT) Fail(errno);
    if (exists && S_ISDIR(old.st_mode)) Fail(EISDIR);
    if (exists && !S_ISREG(old.st_mode)) Fail(EACCES);  // a device or a pipe is never replaced
    // Opened for writing before anything changes: a file that may not be written is refused as it
    // stands, and this is the way in when the folder takes no temporary file.
    TFile existing(exists ? ::open(target.c_str(), O_WRONLY | O_CLOEXEC) : -1);
    if (exists && existing.Fd < 0) Fail(errno);

    RemoveLeftoverTemporaries(target);
    fs::path temporary;
    const int fd = CreateTemporary(target, temporary);
    if (fd < 0) {
        const int error = errno;
        if (existing.Fd < 0 || (error != EACCES && error != EPERM)) Fail(error);
        // A folder the user may not write in, holding a file they may: write over the old content.
        WriteFully(existing.Fd, bytes);
        if (::ftruncate(existing.Fd, static_cast<off_t>(bytes.size())) != 0) Fail(errno);
        Sync(existing.Fd);
        existing.Close();
        return;
    }
    try {
        TFile file(fd);
        // Keep the old file's permissions; a new one gets the usual ones from the umask.
        if (exists && ::fchmod(fd, old.st_mode & 07777) != 0) Fail(errno);
        WriteFully(fd, bytes);
        Sync(fd);
        file.Close();
        if (::rename(temporary.c_str(), target.c_str()) != 0) Fail(errno);
    } catch (...) {
        ::unlink(temporary.c_str());
        throw;
    }
    SyncFolder(target);
}

}  // namespace

void CreateEmptyFile(const fs::path& path) {
    CreateOnDisk(path);
    PersistSaves();
}

void ReplaceFile(const fs::path& path, std::span<const std::uint8_t> bytes) {
    ReplaceOnDisk(path, bytes);
    PersistSaves();
}

void SetAside(const fs::path& from, const fs::path& to) {
    struct stat st {};
    if (::lstat(to.c_str(), &st) == 0) Fail(EEXIST);
    if (errno != ENOENT) Fail(errno);
    if (::rename(from.c_str(), to.c_str()) != 0) Fail(errno);
    SyncFolder(to);
}

}  // namespace velkaron
