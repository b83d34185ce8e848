/*
 * Converts text between Windows-1252 and UTF-8 one character at a time, with a Unicode code point
 * as the middle step. One table serves both directions: it is indexed by byte on the way to UTF-8
 * and searched by code point on the way back. Every Windows-1252 string therefore comes back
 * unchanged from a round trip, while the reverse trip loses what the code page lacks. Malformed
 * UTF-8 is not reported to the caller.
 */
#include "shell/CodePage.h"

#include <array>
#include <cstdint>

namespace velkaron {

namespace {

// Indexed by the byte minus 0x80. The five bytes with no character of their own (81, 8D, 8F, 90,
// 9D) map to the code point of the same value, so they survive a round trip too.
constexpr std::array<char16_t, 32> HighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80..87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88..8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90..97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98..9F
};

char32_t CodePointOf(std::uint8_t c) {
    return c >= 0x80 && c <= 0x9F ? HighControls[c - 0x80] : c;
}

// The code page's byte for a character, or '?' when it has none.
char ByteFor(char32_t cp) {
    // 80 to 9F must not pass straight through, since those bytes stand for other characters:
    // U+20AC is found at index 0 and gives byte 0x80, while U+0080 is not in the table and ends as
    // '?'.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<char>(cp);
    for (std::size_t i = 0; i < HighControls.size(); ++i)
        if (HighControls[i] == cp) return static_cast<char>(0x80 + i);
    return '?';
}

// Three bytes are enough because CodePointOf yields nothing above U+2122. U+20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

}  // namespace

std::string Cp1252ToUtf8(const std::string& cp1252) {
    std::string out;
    out.reserve(cp1252.size() * 2);
    for (const char c : cp1252)
        AppendUtf8(out, CodePointOf(static_cast<std::uint8_t>(c)));
    return out;
}

std::string Utf8ToCp1252(const std::string& utf8) {
    std::string out;
    out.reserve(utf8.size());
    const std::size_t n = utf8.size();
    std::size_t i = 0;
    auto at = [&](std::size_t k) { return static_cast<std::uint8_t>(utf8[k]); };
    while (i < n) {
        const std::uint8_t lead = at(i);
        if (lead < 0x80) {
            out.push_back(static_cast<char>(lead));
            ++i;
            continue;
        }
        // Sequence length and the allowed range of the second byte, which rules out overlong
        // forms, surrogates and code points above U+10FFFF.
        std::size_t need = 0;
        std::uint8_t lo = 0x80, hi = 0xBF;
        char32_t cp = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            need = 1;
            cp = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            need = 2;
            cp = lead & 0x0F;
            if (lead == 0xE0) lo = 0xA0;
            if (lead == 0xED) hi = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            need = 3;
            cp = lead & 0x07;
            if (lead == 0xF0) lo = 0x90;
            if (lead == 0xF4) hi = 0x8F;
        }
        // The lead byte is consumed before it is judged, so a stray continuation byte costs one
        // '?' and the loop still advances.
        ++i;
        if (need == 0) {
            out.push_back('?');
            continue;
        }
        // A broken sequence counts as one bad character; the byte that broke it starts afresh.
        bool ok = true;
        for (std::size_t k = 0; k < need; ++k) {
            const std::uint8_t lower = k == 0 ? lo : 0x80, upper = k == 0 ? hi : 0xBF;
            // The offending byte is not consumed: E2 82 41 gives '?' and then 'A'. Running out of
            // input mid-sequence also gives a single '?'.
            if (i >= n || at(i) < lower || at(i) > upper) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (at(i) & 0x3F);
            ++i;
        }
        out.push_back(ok ? ByteFor(cp) : '?');
    }
    return out;
}

}  // namespace velkaron
