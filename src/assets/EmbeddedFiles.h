// The files of data/ and the text faces, compiled in by the build (see assets.cmake).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace velkaron::assets::embedded {

// One picture or sound file compiled into the program.
struct File {
    std::string_view Name;  // file name within data/, e.g. "Star.bmp"
    std::span<const std::uint8_t> Bytes;
};

std::span<const File> Files();
// The built-in text faces (see BuiltInFonts.h).
std::span<const File> Fonts();

}  // namespace velkaron::assets::embedded
