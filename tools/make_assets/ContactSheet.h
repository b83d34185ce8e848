// A look at every picture at twice its size, with a playfield scene built from them.
#pragma once

#include <filesystem>
#include <vector>

#include "assets/Bmp.h"

namespace make_assets {

void WriteContactSheet(const std::vector<velkaron::assets::IndexedBitmap>& pictures, const std::filesystem::path& file);

}  // namespace make_assets
