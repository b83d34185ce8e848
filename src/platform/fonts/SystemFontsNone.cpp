// A build without a font configuration: the built-in faces draw every text.
#include "platform/SystemFonts.h"

namespace velkaron {

bool SystemFontsSearched() {
    return false;
}

std::string SystemFontFile(const std::string& /*face*/, bool /*trueTypeOnly*/) {
    return {};
}

}  // namespace velkaron
