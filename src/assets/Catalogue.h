// The built-in pictures and sounds: names, geometry and the embedded file bytes.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace velkaron::assets {

// One of the game's named pictures: its file and how it is cut into patterns.
struct PictureInfo {
    std::string_view Name;
    int Width;  // whole picture
    int Height;
    int PatternWidth;   // 0: the whole picture's width
    int PatternHeight;  // 0: the whole picture's height
};

// One of the game's named sounds and its file.
struct SoundInfo {
    std::string_view Name;
    int Rate;       // Hz, 8-bit unsigned mono PCM
    int DataBytes;  // bytes in the "data" chunk
};

inline constexpr int PictureCount = 20;
inline constexpr int SoundCount = 7;

// In list order; the order matters for the colour table.
extern const std::array<PictureInfo, PictureCount> Pictures;
extern const std::array<SoundInfo, SoundCount> Sounds;

// The embedded .bmp / .wav file for entry i of the tables above.
std::span<const std::uint8_t> PictureFile(int i);
std::span<const std::uint8_t> SoundFile(int i);

}  // namespace velkaron::assets
