// RIFF WAVE files of 8-bit unsigned mono PCM.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace velkaron::assets {

// A decoded sound: 8-bit mono samples and their rate.
struct PcmWave {
    int Rate = 0;
    int Channels = 1;
    int BitsPerSample = 8;
    std::vector<std::uint8_t> Data;
};

// Throws std::runtime_error with a clear message on anything malformed; never reads out of bounds.
PcmWave DecodeWav(std::span<const std::uint8_t> file);
std::vector<std::uint8_t> EncodeWav(const PcmWave& wave);

}  // namespace velkaron::assets
