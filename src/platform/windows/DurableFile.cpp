// DurableFile through the Win32 calls: a temporary file, FlushFileBuffers, and MoveFileExW with
// write-through, which also makes the rename durable.
#include <windows.h>
// <windows.h> names ReplaceFileA or ReplaceFileW this way; ours is not one of them.
#undef ReplaceFile

#include <cstdint>
#include <random>
#include <string>

#include "platform/DurableFile.h"
#include "platform/TemporaryFiles.h"

namespace velkaron {

namespace {

namespace fs = std::filesystem;

TFileFault FaultOf(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
            return TFileFault::NotFound;
        case ERROR_ACCESS_DENIED:
        case ERROR_WRITE_PROTECT:
        case ERROR_SHARING_VIOLATION:  // another program holds the file open
        case ERROR_LOCK_VIOLATION:
            return TFileFault::AccessDenied;
        case ERROR_TOO_MANY_OPEN_FILES:
            return TFileFault::TooManyOpenFiles;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return TFileFault::DiskFull;
        case ERROR_INVALID_NAME:
        case ERROR_BAD_PATHNAME:
        case ERROR_FILENAME_EXCED_RANGE:
        case ERROR_DIRECTORY:
            return TFileFault::InvalidName;
        default:
            return TFileFault::Other;
    }
}

[[noreturn]] void Fail(DWORD error) {
    throw InOutError(FaultOf(error), static_cast<int>(error));
}

[[noreturn]] void FailLast() {
    Fail(GetLastError());
}

// A handle that is closed on every path; Close reports the failure on the normal one.
class THandle {
public:
    explicit THandle(HANDLE handle) : Handle(handle) {}
    ~THandle() {
        if (Valid()) CloseHandle(Handle);
    }
    THandle(const THandle&) = delete;
    THandle& operator=(const THandle&) = delete;
    bool Valid() const { return Handle != INVALID_HANDLE_VALUE; }
    void Close() {
        const HANDLE handle = Handle;
        Handle = INVALID_HANDLE_VALUE;
        if (!CloseHandle(handle)) FailLast();
    }
    // Closes without a word, for the way out after a failure.
    void Drop() {
        if (Valid()) CloseHandle(Handle);
        Handle = INVALID_HANDLE_VALUE;
    }
    HANDLE Handle;
};

// Writes from the start of the file, whatever was there before.
void WriteFully(HANDLE handle, std::span<const std::uint8_t> bytes) {
    LARGE_INTEGER start{};
    if (!SetFilePointerEx(handle, start, nullptr, FILE_BEGIN)) FailLast();
    std::size_t done = 0;
    while (done < bytes.size()) {
        const DWORD chunk = static_cast<DWORD>(bytes.size() - done);
        DWORD written = 0;
        if (!WriteFile(handle, bytes.data() + done, chunk, &written, nullptr)) FailLast();
        done += written;
    }
}

// The file a path names once its symbolic links and junctions are followed. A link to nothing is
// left as it is: the save then replaces the link.
fs::path ThroughLinks(const fs::path& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return path;
    THandle file(CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file.Valid()) return path;
    std::wstring final(MAX_PATH, L'\0');
    DWORD length = GetFinalPathNameByHandleW(file.Handle, final.data(), static_cast<DWORD>(final.size()),
                                             FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length >= final.size()) {
        final.resize(length);
        length = GetFinalPathNameByHandleW(file.Handle, final.data(), static_cast<DWORD>(final.size()),
                                           FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    }
    if (length == 0 || length >= final.size()) FailLast();
    final.resize(length);
    return fs::path(final);
}

// A new file beside the target, created exclusively so nobody else's file is ever reused. An invalid
// handle, with the last error set, when the folder takes none.
HANDLE CreateTemporary(const fs::path& target, fs::path& name) {
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = TemporaryBeside(target, GetCurrentProcessId(), std::uint64_t{random()} << 32 | std::uint64_t{random()});
        const HANDLE handle =
            CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle != INVALID_HANDLE_VALUE) return handle;
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) return INVALID_HANDLE_VALUE;
    }
    SetLastError(ERROR_FILE_EXISTS);
    return INVALID_HANDLE_VALUE;
}

}  // namespace

bool ProcessIsGone(std::uint64_t processId) {
    if (processId > 0xFFFFFFFFu) return true;
    const HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(processId));
    if (!process) return GetLastError() == ERROR_INVALID_PARAMETER;  // no such process
    const bool ended = WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
    CloseHandle(process);
    return ended;
}

std::optional<std::vector<std::uint8_t>> ReadOrdinaryFile(const fs::path& path, std::size_t limit) {
    // Hidden files, system files and folders of that name do not count.
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES ||
        (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)))
        return std::nullopt;
    THandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Valid()) FailLast();
    std::vector<std::uint8_t> bytes(limit);
    std::size_t done = 0;
    while (done < bytes.size()) {
        DWORD read = 0;
        if (!ReadFile(file.Handle, bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &read, nullptr))
            FailLast();
        if (read == 0) break;
        done += read;
    }
    bytes.resize(done);
    file.Close();
    return bytes;
}

void CreateEmptyFile(const fs::path& path) {
    THandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Valid()) FailLast();
    file.Close();
}

void ReplaceFile(const fs::path& path, std::span<const std::uint8_t> bytes) {
    const fs::path target = ThroughLinks(path);

    const DWORD attributes = GetFileAttributesW(target.c_str());
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    if (!exists && GetLastError() != ERROR_FILE_NOT_FOUND) FailLast();
    if (exists && (attributes & FILE_ATTRIBUTE_DIRECTORY)) Fail(ERROR_ACCESS_DENIED);
    // Opened for writing before anything changes: a read-only file is refused as it stands, and this
    // is the way in when the folder takes no temporary file.
    THandle existing(exists ? CreateFileW(target.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)
                            : INVALID_HANDLE_VALUE);
    if (exists && !existing.Valid()) FailLast();

    RemoveLeftoverTemporaries(target);
    fs::path temporary;
    THandle file(CreateTemporary(target, temporary));
    if (!file.Valid()) {
        const DWORD error = GetLastError();
        if (!existing.Valid() || error != ERROR_ACCESS_DENIED) Fail(error);
        // A folder the user may not write in, holding a file they may: write over the old content.
        WriteFully(existing.Handle, bytes);
        if (!SetEndOfFile(existing.Handle) || !FlushFileBuffers(existing.Handle)) FailLast();
        existing.Close();
        return;
    }
    try {
        WriteFully(file.Handle, bytes);
        if (!FlushFileBuffers(file.Handle)) FailLast();
        file.Close();
        // An open handle on the target would stand in the way of the move.
        if (existing.Valid()) existing.Close();
        if (!MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            FailLast();
    } catch (...) {
        file.Drop();  // an open file cannot be deleted
        DeleteFileW(temporary.c_str());
        throw;
    }
}

void SetAside(const fs::path& from, const fs::path& to) {
    // Without MOVEFILE_REPLACE_EXISTING the move fails where a file stands.
    if (!MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH)) FailLast();
}

}  // namespace velkaron
