// Any bytes as a sound file: either a clear "Invalid wave" error, or 8-bit mono samples that write
// back to a file that reads as the same sound.
#include <cstddef>
#include <cstdint>
#include <stdexcept>

#include "FuzzSupport.h"
#include "assets/Wav.h"

using namespace velkaron;
using namespace velkaron::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    assets::PcmWave wave;
    try {
        wave = assets::DecodeWav({data, size});
    } catch (const std::runtime_error& e) {
        Expect(StartsWith(e.what(), "Invalid wave: "), e.what());
        return 0;
    }
    Expect(wave.Rate > 0 && wave.Channels == 1 && wave.BitsPerSample == 8, "accepted a format it cannot play");
    // The samples are a part of the file, beside the RIFF header and a whole "fmt " chunk.
    Expect(wave.Data.size() + 12 + (8 + 16) + 8 <= size, "more samples than the file can hold");

    const assets::PcmWave again = assets::DecodeWav(assets::EncodeWav(wave));
    Expect(again.Rate == wave.Rate, "the rate changed on the way back");
    Expect(again.Data == wave.Data, "the samples changed on the way back");
    return 0;
}
