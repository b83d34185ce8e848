/*
 * Converts between the bytes of a RIFF WAVE file and a PcmWave, for 8-bit mono PCM only. DecodeWav
 * walks the chunks once, keeping the rate from 'fmt ' and a view of the 'data' body in whichever
 * order they come, and skips other kinds. The samples are copied only after the walk has found
 * both. EncodeWav writes a 44-byte header and the samples, under the same rate limit, so DecodeWav
 * can read its output back.
 */
#include "assets/Wav.h"

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "base/LittleEndian.h"

namespace velkaron::assets {

namespace {

using le::Put16;
using le::Put32;
using le::Read16;
using le::Read32;

constexpr std::uint16_t WavePcm = 1;
// Far above any real sound card; keeps the byte-rate arithmetic comfortably in range.
constexpr std::uint32_t MaxRate = 1'000'000;

[[noreturn]] void Fail(const std::string& what) {
    throw std::runtime_error("Invalid wave: " + what);
}

// The caller must have made sure that four bytes exist at this position. Tags are four characters
// long, so "fmt " needs its trailing space.
bool TagIs(std::span<const std::uint8_t> b, std::size_t at, std::string_view tag) {
    for (std::size_t i = 0; i < 4; ++i) {
        if (b[at + i] != static_cast<std::uint8_t>(tag[i])) {
            return false;
        }
    }
    return true;
}

// Makes a tag from the file fit for an error message: bytes outside printable ASCII become '?'.
std::string TagText(std::span<const std::uint8_t> b, std::size_t at) {
    std::string text;
    for (std::size_t i = 0; i < 4; ++i) {
        const auto c = static_cast<char>(b[at + i]);
        text += (c >= 0x20 && c < 0x7F) ? c : '?';
    }
    return text;
}

void PutTag(std::vector<std::uint8_t>& out, std::string_view tag) {
    out.insert(out.end(), tag.begin(), tag.end());
}

}  // namespace

PcmWave DecodeWav(std::span<const std::uint8_t> file) {
    if (file.size() < 12) {
        Fail("file of " + std::to_string(file.size()) + " bytes is too short for a RIFF header");
    }
    if (!TagIs(file, 0, "RIFF") || !TagIs(file, 8, "WAVE")) {
        Fail("not a RIFF WAVE file");
    }
    // The stored size leaves out the first 8 bytes, so a 44-byte file says 36. The 64-bit sum
    // cannot wrap for a size near the 32-bit limit.
    const std::uint64_t riffEnd = 8 + std::uint64_t{Read32(file, 4)};
    if (riffEnd < 12) {
        Fail("RIFF size too small");
    }
    if (riffEnd > file.size()) {
        Fail("RIFF size says " + std::to_string(riffEnd) + " bytes, the file has " + std::to_string(file.size()));
    }
    // The walk is bounded by the RIFF size, not the file size, so bytes after it are ignored.
    const auto end = static_cast<std::size_t>(riffEnd);

    std::optional<std::uint32_t> rate;
    std::optional<std::span<const std::uint8_t>> data;
    std::size_t at = 12;
    // These subtractions are unsigned and rely on at never being beyond end here. A remainder of
    // fewer than 8 bytes cannot hold a chunk header and is left unread.
    while (end - at >= 8) {
        const std::size_t body = at + 8;
        const std::uint32_t size = Read32(file, at + 4);
        // Compared with the room left instead of adding size to body, so a huge size cannot
        // overflow the test.
        if (size > end - body) {
            Fail("chunk '" + TagText(file, at) + "' of " + std::to_string(size) + " bytes runs past the end");
        }
        if (TagIs(file, at, "fmt ")) {
            if (rate) {
                Fail("more than one 'fmt ' chunk");
            }
            // A longer chunk is accepted; its extra bytes are skipped with the rest of the body.
            if (size < 16) {
                Fail("'fmt ' chunk of " + std::to_string(size) + " bytes, expected at least 16");
            }
            const std::uint16_t tag = Read16(file, body);
            const std::uint16_t channels = Read16(file, body + 2);
            const std::uint32_t samplesPerSec = Read32(file, body + 4);
            const std::uint32_t bytesPerSec = Read32(file, body + 8);
            const std::uint16_t blockAlign = Read16(file, body + 12);
            const std::uint16_t bits = Read16(file, body + 14);
            if (tag != WavePcm) {
                Fail("format tag " + std::to_string(tag) + ", expected PCM (1)");
            }
            if (channels != 1) {
                Fail(std::to_string(channels) + " channels, expected mono");
            }
            if (bits != 8) {
                Fail(std::to_string(bits) + " bits per sample, expected 8");
            }
            if (samplesPerSec == 0 || samplesPerSec > MaxRate) {
                Fail("sample rate " + std::to_string(samplesPerSec) + " out of range");
            }
            // One channel of one byte makes each sample frame one byte, so the byte rate must
            // equal the sample rate.
            if (blockAlign != 1 || bytesPerSec != samplesPerSec) {
                Fail("block align and byte rate do not match 8-bit mono");
            }
            rate = samplesPerSec;
        } else if (TagIs(file, at, "data")) {
            if (data) {
                Fail("more than one 'data' chunk");
            }
            // A chunk of zero bytes still sets data, so it decodes to a wave without samples and
            // does not count as missing.
            data = file.subspan(body, size);
        }
        // Chunks are word aligned: an odd size is followed by one pad byte.
        at = body + size + (size & 1);
        // With end at 49, a last chunk of 5 bytes at body 44 and no pad byte puts at on 50.
        // Without the break, end - at would wrap to a huge value and the loop would read past the
        // end.
        if (at > end) {
            break;  // a missing pad byte after the last chunk is harmless
        }
    }
    if (!rate) {
        Fail("no 'fmt ' chunk");
    }
    if (!data) {
        Fail("no 'data' chunk");
    }

    PcmWave wave;
    wave.Rate = static_cast<int>(*rate);
    wave.Channels = 1;
    wave.BitsPerSample = 8;
    wave.Data.assign(data->begin(), data->end());
    return wave;
}

std::vector<std::uint8_t> EncodeWav(const PcmWave& wave) {
    if (wave.Channels != 1 || wave.BitsPerSample != 8) {
        throw std::runtime_error("Cannot encode a wave of " + std::to_string(wave.Channels) + " channels and " +
                                 std::to_string(wave.BitsPerSample) + " bits: only 8-bit mono is written");
    }
    if (wave.Rate <= 0 || static_cast<std::uint32_t>(wave.Rate) > MaxRate) {
        throw std::runtime_error("Cannot encode a wave at " + std::to_string(wave.Rate) + " Hz");
    }
    // Leaves room for the header bytes and the pad that the RIFF size adds, so that sum stays
    // within 32 bits.
    if (wave.Data.size() > 0xFFFF'0000u) {
        throw std::runtime_error("Cannot encode a wave of " + std::to_string(wave.Data.size()) + " bytes");
    }
    const auto dataSize = static_cast<std::uint32_t>(wave.Data.size());
    const std::uint32_t pad = dataSize & 1;
    const auto rate = static_cast<std::uint32_t>(wave.Rate);

    std::vector<std::uint8_t> out;
    out.reserve(44 + dataSize + pad);
    PutTag(out, "RIFF");
    // The form type, the whole 'fmt ' chunk and the whole 'data' chunk with its pad: 5 samples
    // give 4 + 24 + 14 = 42, in a file of 50 bytes.
    Put32(out, 4 + (8 + 16) + (8 + dataSize + pad));
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 16);
    Put16(out, WavePcm);
    Put16(out, 1);     // channels
    Put32(out, rate);  // samples per second
    Put32(out, rate);  // bytes per second
    Put16(out, 1);     // block align
    Put16(out, 8);     // bits per sample
    PutTag(out, "data");
    // The chunk's own size leaves out the pad byte, though the RIFF size above counts it.
    Put32(out, dataSize);
    out.insert(out.end(), wave.Data.begin(), wave.Data.end());
    if (pad) {
        out.push_back(0);
    }
    return out;
}

}  // namespace velkaron::assets
