// Helpers shared by the tests.
#pragma once

#include <signal.h>
#include <sys/resource.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace velkaron::test {

// A fresh empty folder under the system's temporary folder, removed with the object.
class TTempDir {
public:
    TTempDir();
    ~TTempDir();
    TTempDir(const TTempDir&) = delete;
    TTempDir& operator=(const TTempDir&) = delete;
    const std::filesystem::path& Path() const { return FPath; }

private:
    std::filesystem::path FPath;
};

// A whole file's bytes (empty when it cannot be read), and a file replaced by these bytes.
std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

// Runs body in a child process as the unprivileged user nobody (65534) when this process is root, so
// that file permissions bind as they do for a player; root passes them all. Any other user runs it
// as themselves. The folder home is handed to that user first. Expectations that fail in the child
// are printed there and fail the calling test.
void AsUnprivilegedUser(const std::filesystem::path& home, const std::function<void()>& body);

// While one lives, no file of this process grows past `bytes`: a longer write fails with EFBIG
// instead of raising the signal that would end the test.
class TFileSizeLimit {
public:
    explicit TFileSizeLimit(rlim_t bytes);
    ~TFileSizeLimit();
    TFileSizeLimit(const TFileSizeLimit&) = delete;
    TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

private:
    rlimit Saved{};
    sighandler_t OldHandler;
};

// While one lives, flushing a folder to the disk fails with an I/O error; files still flush. This
// test program's own fsync stands in for the C library's to do it.
class TFailingFolderSync {
public:
    TFailingFolderSync();
    ~TFailingFolderSync();
    TFailingFolderSync(const TFailingFolderSync&) = delete;
    TFailingFolderSync& operator=(const TFailingFolderSync&) = delete;
};

}  // namespace velkaron::test
