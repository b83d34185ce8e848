#include "platform/ShareFile.h"

namespace velkaron {

void OfferFile(const std::filesystem::path& /*file*/) {}

}  // namespace velkaron
