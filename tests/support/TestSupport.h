// Helpers shared by the tests.
#pragma once

#include <filesystem>
#include <string>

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

}  // namespace velkaron::test
