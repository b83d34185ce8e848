/*
 * Gives the tests throwaway folders, whole-file access and ways to make file operations fail: an
 * unprivileged child process, a file size limit and a folder sync that reports an error. The limit
 * and the sync failure are process-wide and last as long as their guard object, whose destructor
 * ends them. The sync failure is a flag shared with the fsync at the end, which stands in for the
 * library's.
 */
#include "support/TestSupport.h"

#include <errno.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <iostream>
#include <iterator>
#include <stdexcept>
#include <system_error>

namespace velkaron::test {

TTempDir::TTempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "velkaron-test-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's, hence the writable string.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
    FPath = pattern;
}

TTempDir::~TTempDir() {
    // The error_code overloads keep a failed clean-up from throwing out of the destructor.
    std::error_code ec;
    // A test may have made the folder read-only.
    std::filesystem::permissions(FPath, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(FPath, ec);
}

std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives an empty vector, the same as an empty file.
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

namespace {

constexpr uid_t Nobody = 65534;
std::atomic<bool> FolderSyncFails{false};

}  // namespace

void AsUnprivilegedUser(const std::filesystem::path& home, const std::function<void()>& body) {
    const bool root = geteuid() == 0;
    if (root) {
        // Done while still root, so the child can write in the folder after giving up its rights.
        ASSERT_EQ(chown(home.c_str(), Nobody, Nobody), 0) << std::strerror(errno);
    }
    // Output still buffered at the fork would be printed by both processes.
    std::cout.flush();
    std::fflush(nullptr);
    const pid_t child = fork();
    ASSERT_NE(child, -1) << std::strerror(errno);
    if (child == 0) {
        // The user id goes last, since the groups can no longer be changed once root is given up.
        if (root && (setgroups(0, nullptr) != 0 || setresgid(Nobody, Nobody, Nobody) != 0 ||
                     setresuid(Nobody, Nobody, Nobody) != 0)) {
            std::fprintf(stderr, "cannot become the unprivileged user: %s\n", std::strerror(errno));
            std::fflush(nullptr);
            _exit(3);
        }
        try {
            body();
        } catch (const std::exception& e) {
            ADD_FAILURE() << "an exception escaped: " << e.what();
        } catch (...) {
            ADD_FAILURE() << "an exception escaped";
        }
        std::cout.flush();
        std::fflush(nullptr);
        // The child's test failures reach the parent only through this status. _exit keeps the
        // child from running the parent's remaining tests and exit handlers.
        _exit(testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the part run as an unprivileged user failed (see its messages above)";
}

TFileSizeLimit::TFileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &Saved);
    // By default this signal ends the process; ignored, it lets the oversized write fail with an
    // error. Only the soft limit is lowered, so the destructor can raise it again.
    OldHandler = signal(SIGXFSZ, SIG_IGN);
    rlimit limit = Saved;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
}

TFileSizeLimit::~TFileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &Saved);
    signal(SIGXFSZ, OldHandler);
}

TFailingFolderSync::TFailingFolderSync() {
    FolderSyncFails = true;
}

TFailingFolderSync::~TFailingFolderSync() {
    FolderSyncFails = false;
}

}  // namespace velkaron::test

// Every fsync of the test program comes here first.
extern "C" int fsync(int fd) {
    struct stat st {};
    // Only folders fail, so syncing a file still works.
    if (velkaron::test::FolderSyncFails && fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        errno = EIO;
        return -1;
    }
    // Calls the kernel directly, because fsync by name would be this function again.
    return static_cast<int>(syscall(SYS_fsync, fd));
}
