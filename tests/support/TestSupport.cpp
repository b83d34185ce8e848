#include "support/TestSupport.h"

#include <stdlib.h>

#include <stdexcept>
#include <system_error>

namespace velkaron::test {

TTempDir::TTempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "velkaron-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
    FPath = pattern;
}

TTempDir::~TTempDir() {
    std::error_code ec;
    // A test may have made the folder read-only.
    std::filesystem::permissions(FPath, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(FPath, ec);
}

}  // namespace velkaron::test
