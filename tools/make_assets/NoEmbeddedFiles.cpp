// The tool makes the built-in files, so it is built without them.
#include "assets/EmbeddedFiles.h"

namespace velkaron::assets::embedded {

std::span<const File> Files() {
    return {};
}

}  // namespace velkaron::assets::embedded
