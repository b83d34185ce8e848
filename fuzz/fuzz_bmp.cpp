// Any bytes as a picture file: either a clear "Invalid bitmap" error, or a picture that writes
// back to a file that reads as the same picture.
#include <cstddef>
#include <cstdint>
#include <stdexcept>

#include "FuzzSupport.h"
#include "assets/Bmp.h"

using namespace velkaron;
using namespace velkaron::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    assets::IndexedBitmap bitmap;
    try {
        bitmap = assets::DecodeBmp({data, size});
    } catch (const std::runtime_error& e) {
        Expect(StartsWith(e.what(), "Invalid bitmap: "), e.what());
        return 0;
    }
    Expect(bitmap.Width > 0 && bitmap.Height > 0, "a picture without pixels was accepted");
    Expect(bitmap.Pixels.size() == static_cast<std::size_t>(bitmap.Width) * bitmap.Height,
           "pixel count differs from width times height");
    // Every pixel came from the file, so the file held at least one byte for each.
    Expect(bitmap.Pixels.size() <= size, "more pixels than bytes in the file");

    const assets::IndexedBitmap again = assets::DecodeBmp(assets::EncodeBmp(bitmap));
    Expect(again.Width == bitmap.Width && again.Height == bitmap.Height, "the size changed on the way back");
    Expect(again.Palette == bitmap.Palette, "the colour table changed on the way back");
    Expect(again.Pixels == bitmap.Pixels, "the pixels changed on the way back");
    return 0;
}
