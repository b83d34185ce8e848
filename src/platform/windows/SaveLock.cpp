// The save lock as a named mutex for the folder. Windows locks no folder, and a handle held open on
// the file (for LockFileEx) would stand in the way of the rename that replaces it; a mutex named
// after the folder's full path is seen by every copy of the game in the session, and one left by a
// copy that died is handed on (WAIT_ABANDONED) rather than lost.
#include <windows.h>

#include <cstdint>
#include <cwctype>
#include <string>

#include "platform/SaveLock.h"

namespace velkaron {

namespace {

// A mutex name takes no backslash, and a path can be longer than a name may be: the path's hash.
std::wstring MutexName(const std::filesystem::path& file) {
    std::error_code ec;
    std::filesystem::path folder = file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
    const std::filesystem::path full = std::filesystem::weakly_canonical(folder, ec);
    if (!ec) folder = full;
    std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
    for (const wchar_t c : folder.wstring()) {
        hash ^= static_cast<std::uint64_t>(std::towlower(static_cast<wint_t>(c)));
        hash *= 1099511628211ull;
    }
    wchar_t hex[17];
    for (int i = 15; i >= 0; --i, hash >>= 4)
        hex[i] = L"0123456789abcdef"[hash & 15];
    hex[16] = L'\0';
    return std::wstring(L"Local\\velkaron-saves-") + hex;
}

}  // namespace

TSaveLock::TSaveLock(const std::filesystem::path& file) {
    const HANDLE mutex = CreateMutexW(nullptr, FALSE, MutexName(file).c_str());
    if (!mutex) return;
    const DWORD waited = WaitForSingleObject(mutex, INFINITE);
    if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
        CloseHandle(mutex);
        return;
    }
    Handle = reinterpret_cast<std::intptr_t>(mutex);
}

TSaveLock::~TSaveLock() {
    if (Handle == -1) return;
    const HANDLE mutex = reinterpret_cast<HANDLE>(Handle);
    ReleaseMutex(mutex);
    CloseHandle(mutex);
}

}  // namespace velkaron
