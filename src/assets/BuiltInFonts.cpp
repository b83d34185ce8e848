/*
 * Picks one of two embedded fonts for a requested face name, ignoring the case of ASCII letters,
 * and hands out a view of its bytes.
 */
#include "assets/BuiltInFonts.h"

#include "assets/EmbeddedFiles.h"

namespace velkaron::assets {

namespace {

bool SameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// A name that is not embedded gives an empty span, not an exception, and BuiltInFace passes that
// on as empty Bytes.
std::span<const std::uint8_t> FontFile(std::string_view name) {
    for (const embedded::File& file : embedded::Fonts())
        if (file.Name == name) return file.Bytes;
    return {};
}

}  // namespace

TBuiltInFace BuiltInFace(std::string_view face) {
    if (SameLetters(face, "Arial")) return {"Liberation Sans", FontFile("LiberationSans-Regular.ttf")};
    return {"DejaVu Sans", FontFile("DejaVuSans.ttf")};
}

}  // namespace velkaron::assets
