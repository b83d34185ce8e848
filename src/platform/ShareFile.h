// A file the player asked to have for sharing (a replay saved from the menu). On a desktop it is in
// the working folder already; a browser offers it as a download, since its folder lives in the page.
#pragma once

#include <filesystem>

namespace velkaron {

void OfferFile(const std::filesystem::path& file);

}  // namespace velkaron
