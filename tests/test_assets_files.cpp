// The picture and sound files: the BMP and WAV codecs, the embedded files against the catalogue,
// and make_assets remaking the committed files exactly.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "assets/Bmp.h"
#include "assets/Catalogue.h"
#include "assets/Wav.h"
#include "support/TestSupport.h"

namespace velkaron::assets {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Writes v in place, low byte first, the byte order of both formats; b must already reach to at +
// 1, since nothing here grows it.
void Put16(Bytes& b, std::size_t at, std::uint16_t v) {
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

// Same for four bytes: Put32(file, 46, 16) stores 16, 0, 0, 0 at 46 to 49. Bytes at to at + 3 must
// exist already.
void Put32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// 5 x 3: an odd width, so every stored row carries 3 bytes of padding.
IndexedBitmap SmallBitmap() {
    IndexedBitmap b;
    b.Width = 5;
    b.Height = 3;
    // Red equals the index, so no two entries are alike and a shifted table shows. Blue wraps at
    // 256, and the channels differ enough to expose a swap: entry 3 is red 3, green 252, blue 21.
    for (int i = 0; i < 256; ++i) {
        b.Palette[i] =
            Rgb{static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i), static_cast<std::uint8_t>(i * 7)};
    }
    // The fifteen values run 1, 18, 35 up to 14 * 17 + 1 = 239. They all differ, so rows or
    // columns in the wrong order cannot pass for the original.
    for (int i = 0; i < 15; ++i)
        b.Pixels.push_back(static_cast<std::uint8_t>(i * 17 + 1));
    return b;
}

// Samples climb from the 8-bit midpoint in steps of 10, 128 to 208, and start over every nine.
// Channels and BitsPerSample keep their defaults, which the round trip below expects to be 1 and
// 8.
PcmWave SmallWave(std::size_t samples) {
    PcmWave w;
    w.Rate = 11025;
    for (std::size_t i = 0; i < samples; ++i)
        w.Data.push_back(static_cast<std::uint8_t>(128 + (i % 9) * 10));
    return w;
}

// A tiny deterministic generator for the corruption runs.
struct Lcg {
    // Unsigned arithmetic wraps at 2^32, so a given seed yields the same sequence in every run and
    // a failing round can be repeated. The low bits repeat after few calls (the lowest one flips
    // each time); the damage byte values come from the top eight.
    std::uint32_t State;
    std::uint32_t Next() { return State = State * 1664525u + 1013904223u; }
};

// ---- BMP ----

TEST(BmpCodec, RoundTripKeepsSizePaletteAndPixelsInTheStoredLayout) {
    const IndexedBitmap original = SmallBitmap();
    const Bytes file = EncodeBmp(original);

    // File header, info header, 256 palette entries of 4 bytes, then three rows of 5 pixels padded
    // to 8: 1102 bytes in all. The pixels therefore begin at 14 + 40 + 1024 = 1078, the offset
    // used further down.
    ASSERT_EQ(file.size(), 14u + 40u + 1024u + 3u * 8u);
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    EXPECT_EQ(file[28], 8);  // bits per pixel
    EXPECT_EQ(file[46], 0);  // colours used: 0 stands for 256
    EXPECT_EQ(file[54], 0);  // palette entry 0 stored blue, green, red, 0
    // Entry 3 starts at byte 66: its blue, 3 * 7 = 21, comes first and its red, 3, two bytes
    // later.
    EXPECT_EQ(file[54 + 4 * 3 + 0], 21);
    EXPECT_EQ(file[54 + 4 * 3 + 2], 3);
    // Bottom row first: the first stored row is the picture's last one.
    EXPECT_EQ(file[1078], original.Pixels[10]);
    // The next stored row begins a padded row length, 8 bytes, further on and holds the picture's
    // middle row, which starts at pixel 5.
    EXPECT_EQ(file[1078 + 8], original.Pixels[5]);

    // Decoding has to undo both the row order and the padding: Pixels is top row first with
    // exactly Width bytes to a row.
    const IndexedBitmap decoded = DecodeBmp(file);
    EXPECT_EQ(decoded.Width, 5);
    EXPECT_EQ(decoded.Height, 3);
    EXPECT_EQ(decoded.Palette, original.Palette);
    EXPECT_EQ(decoded.Pixels, original.Pixels);
}

TEST(BmpCodec, AcceptsAShortColourTableAndALongerInfoHeader) {
    // 16 colours used: the rest of the palette stays black.
    IndexedBitmap small = SmallBitmap();
    // Indexes must stay below the 16 colours declared next; a pixel outside the table is an error,
    // as the 2-colour case further down shows.
    for (auto& p : small.Pixels)
        p %= 16;
    Bytes file = EncodeBmp(small);
    // Only the count changes: the file still holds all 256 entries and the pixel offset stays at
    // 1078. The decoder must take the pixels from that offset rather than right behind the
    // sixteenth entry, and must ignore the stored entry 16, which is not black.
    Put32(file, 46, 16);
    IndexedBitmap decoded = DecodeBmp(file);
    EXPECT_EQ(decoded.Pixels, small.Pixels);
    EXPECT_EQ(decoded.Palette[15], small.Palette[15]);
    EXPECT_EQ(decoded.Palette[16], (Rgb{0, 0, 0}));

    // A 124-byte header, as newer writers produce: the colour table follows it.
    const IndexedBitmap original = SmallBitmap();
    file = EncodeBmp(original);
    // 84 is 124 - 40, the extra header bytes, put in just before the colour table. The header size
    // at 14 and the pixel offset at 10 must both follow, or the decoder would look for palette and
    // pixels 84 bytes too early.
    file.insert(file.begin() + 54, 84, 0);
    Put32(file, 14, 124);
    Put32(file, 10, 1078 + 84);
    decoded = DecodeBmp(file);
    EXPECT_EQ(decoded.Palette, original.Palette);
    EXPECT_EQ(decoded.Pixels, original.Pixels);
}

// One way to damage a valid file. Message is searched for as a part of the error text, so the
// wording around it may change without touching the tests.
struct Corruption {
    const char* What;
    std::function<void(Bytes&)> Apply;
    const char* Message;  // a word the error must contain
};

TEST(BmpCodec, RejectsMalformedFilesWithAClearMessage) {
    // Fields by their place in the file: 10 pixel offset, 14 info header size, 18 width, 22
    // height, 26 planes, 28 bits per pixel, 30 compression, 46 colours used. The expected words
    // also fix which check must answer: a huge header size, for example, has to be reported as a
    // missing colour table.
    const std::vector<Corruption> cases = {
        {"empty", [](Bytes& b) { b.clear(); }, "too short"},
        {"file header only", [](Bytes& b) { b.resize(14); }, "too short"},
        {"wrong signature", [](Bytes& b) { b[0] = 'X'; }, "signature"},
        {"info header of 12 bytes", [](Bytes& b) { Put32(b, 14, 12); }, "header"},
        {"info header larger than the file", [](Bytes& b) { Put32(b, 14, 0xFFFFFFF0u); }, "colour table"},
        {"zero width", [](Bytes& b) { Put32(b, 18, 0); }, "width"},
        {"negative width", [](Bytes& b) { Put32(b, 18, static_cast<std::uint32_t>(-5)); }, "width"},
        {"absurd width", [](Bytes& b) { Put32(b, 18, 100000); }, "width"},
        {"zero height", [](Bytes& b) { Put32(b, 22, 0); }, "height"},
        {"top-down rows", [](Bytes& b) { Put32(b, 22, static_cast<std::uint32_t>(-3)); }, "height"},
        {"most negative height", [](Bytes& b) { Put32(b, 22, 0x80000000u); }, "height"},
        {"two planes", [](Bytes& b) { Put16(b, 26, 2); }, "planes"},
        {"24 bits per pixel", [](Bytes& b) { Put16(b, 28, 24); }, "bits"},
        {"run-length compressed", [](Bytes& b) { Put32(b, 30, 1); }, "compression"},
        {"257 colours", [](Bytes& b) { Put32(b, 46, 257); }, "colours"},
        {"pixels inside the colour table", [](Bytes& b) { Put32(b, 10, 54); }, "offset"},
        {"pixels far past the end", [](Bytes& b) { Put32(b, 10, 0xFFFFFFFFu); }, "pixel data"},
        {"last byte missing", [](Bytes& b) { b.pop_back(); }, "pixel data"},
        {"large picture, little data",
         [](Bytes& b) {
             // 4096 must be a size the decoder accepts, unlike the 100000 above, so that the
             // failure comes from the data: the picture needs 16 MiB and the file has 24 bytes of
             // pixels.
             Put32(b, 18, 4096);
             Put32(b, 22, 4096);
         },
         "pixel data"},
        {"pixel beyond a 2-colour table", [](Bytes& b) { Put32(b, 46, 2); }, "refers to colour"},
    };
    const Bytes valid = EncodeBmp(SmallBitmap());
    for (const Corruption& c : cases) {
        SCOPED_TRACE(c.What);
        // Each case starts from a new copy, so damage never adds up from one case to the next.
        Bytes file = valid;
        c.Apply(file);
        // A plain EXPECT_THROW would not show the text, hence the try block. Only runtime_error is
        // caught; another exception type, such as a length or allocation error from an unchecked
        // size, escapes and fails the test.
        try {
            DecodeBmp(file);
            ADD_FAILURE() << "decoded without complaint";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.Message), std::string::npos) << e.what();
        }
    }
}

TEST(BmpCodec, EveryTruncationIsRejected) {
    const Bytes valid = EncodeBmp(SmallBitmap());
    // Stops one short of the full size, because the complete file is valid. The longest prefixes
    // lose nothing but the padding of the last stored row, and even those must be refused.
    for (std::size_t n = 0; n < valid.size(); ++n) {
        SCOPED_TRACE(n);
        EXPECT_THROW(DecodeBmp(std::span(valid.data(), n)), std::runtime_error);
    }
}

// Random damage must end in a picture or an error, never in a read outside the input (the
// sanitiser build watches for that).
TEST(BmpCodec, RandomDamageNeverReadsOutOfBounds) {
    const Bytes valid = EncodeBmp(SmallBitmap());
    Lcg rng{12345};
    for (int round = 0; round < 3000; ++round) {
        Bytes file = valid;
        // Between one and four bytes are overwritten in each round; the same position may be hit
        // twice.
        const int hits = 1 + rng.Next() % 4;
        for (int h = 0; h < hits; ++h) {
            // Mostly the headers, where the sizes and offsets live.
            const std::size_t at = (rng.Next() % 4 != 0) ? rng.Next() % 54 : rng.Next() % file.size();
            file[at] = static_cast<std::uint8_t>(rng.Next() >> 24);
        }
        // About a third of the rounds also lose 0 to 39 bytes from the end. The cut comes after
        // the damage so that the positions are drawn against the full length; with 1102 bytes to
        // start from, the size cannot go below zero.
        file.resize(file.size() - (rng.Next() % 3 == 0 ? rng.Next() % 40 : 0));
        try {
            const IndexedBitmap b = DecodeBmp(file);
            // Damaged files may still decode, as when only a colour or a pixel changed. The result
            // must then agree with itself, since callers index Pixels by y * Width + x.
            ASSERT_EQ(b.Pixels.size(), static_cast<std::size_t>(b.Width) * b.Height);
        } catch (const std::runtime_error&) {
        }
    }
}

TEST(BmpCodec, EncoderRefusesInconsistentBitmaps) {
    IndexedBitmap b = SmallBitmap();
    // Fourteen pixels for a 5 x 3 picture; encoding it would read one past the end. The second
    // bitmap has all its pixels but no width.
    b.Pixels.pop_back();
    EXPECT_THROW(EncodeBmp(b), std::runtime_error);
    b = SmallBitmap();
    b.Width = 0;
    EXPECT_THROW(EncodeBmp(b), std::runtime_error);
}

// ---- WAV ----

TEST(WavCodec, RoundTripPadsAnOddDataChunk) {
    // No samples, an odd count and an even one. For 7 samples the file has 44 + 7 + 1 = 52 bytes:
    // the RIFF size of 44 includes the pad byte, while the data size stays 7.
    for (const std::size_t n : {std::size_t{0}, std::size_t{7}, std::size_t{8}}) {
        SCOPED_TRACE(n);
        const PcmWave original = SmallWave(n);
        const Bytes file = EncodeWav(original);
        ASSERT_EQ(file.size(), 44 + n + n % 2);
        // Two bytes of each size field are enough for files this small; the shift binds tighter
        // than the |.
        EXPECT_EQ(file[4] | file[5] << 8, static_cast<int>(file.size() - 8));  // RIFF size
        EXPECT_EQ(file[16], 16);                                               // "fmt " size
        EXPECT_EQ(file[20], 1);                                                // PCM
        EXPECT_EQ(file[40] | file[41] << 8, static_cast<int>(n));              // data size, no pad
        const PcmWave decoded = DecodeWav(file);
        EXPECT_EQ(decoded.Rate, 11025);
        EXPECT_EQ(decoded.Channels, 1);
        EXPECT_EQ(decoded.BitsPerSample, 8);
        EXPECT_EQ(decoded.Data, original.Data);
    }
}

// Appends a chunk; an odd size gets its pad byte.
void AddChunk(Bytes& file, const char* tag, const Bytes& body) {
    // Copies exactly four characters, so tag must have at least four ("fmt " needs its space) and
    // the terminator stays out of the file.
    file.insert(file.end(), tag, tag + 4);
    const std::size_t at = file.size();
    file.resize(at + 4);
    // The size field leaves out the pad byte: a body of 5 bytes records 5 but takes 8 + 5 + 1 = 14
    // bytes of the file.
    Put32(file, at, static_cast<std::uint32_t>(body.size()));
    file.insert(file.end(), body.begin(), body.end());
    if (body.size() % 2) file.push_back(0);
}

// Builds a format chunk's body whose byte rate and block size agree with the other fields, so that
// a test for one bad field is not answered by a different check. Two channels of 8 bits at 8000
// give 16000 and 2.
Bytes FmtBody(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits,
              std::size_t size = 16) {
    // At least 16 bytes while the fields are written, so that the writes stay inside; the resize
    // at the end then cuts to 14, which drops the bits field, or leaves 18 with two zero bytes.
    Bytes b(std::max<std::size_t>(size, 16), 0);
    Put16(b, 0, tag);
    Put16(b, 2, channels);
    Put32(b, 4, rate);
    Put32(b, 8, rate * channels * bits / 8);
    Put16(b, 12, static_cast<std::uint16_t>(channels * bits / 8));
    Put16(b, 14, bits);
    b.resize(size);
    return b;
}

Bytes Riff(const std::function<void(Bytes&)>& chunks) {
    Bytes file = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
    chunks(file);
    // The size can only be filled in once the chunks are there. It counts everything after its own
    // field, hence the 8 bytes less; a test that later changes the length must write it again.
    Put32(file, 4, static_cast<std::uint32_t>(file.size() - 8));
    return file;
}

TEST(WavCodec, WalksOtherChunksOddSizesAndEitherOrder) {
    const Bytes samples = {120, 130, 140};
    const Bytes listFirst = Riff([&](Bytes& f) {
        // The odd body is followed by a pad byte. A decoder that did not skip it would read the
        // next tag one byte early and never find the format.
        AddChunk(f, "LIST", {1, 2, 3, 4, 5});
        AddChunk(f, "fmt ", FmtBody(1, 1, 22050, 8, 18));
        AddChunk(f, "data", samples);
    });
    const Bytes dataFirst = Riff([&](Bytes& f) {
        AddChunk(f, "data", samples);
        AddChunk(f, "fmt ", FmtBody(1, 1, 22050, 8));
    });
    Bytes unpadded = Riff([&](Bytes& f) {
        AddChunk(f, "fmt ", FmtBody(1, 1, 22050, 8));
        AddChunk(f, "data", samples);
    });
    unpadded.pop_back();  // the last chunk's pad byte may be left out
    // With the pad gone the file is 47 bytes and the size must say 39; the old value of 40 would
    // point past the end and be refused for that instead.
    Put32(unpadded, 4, static_cast<std::uint32_t>(unpadded.size() - 8));
    for (const Bytes* file : std::initializer_list<const Bytes*>{&listFirst, &dataFirst, &unpadded}) {
        const PcmWave w = DecodeWav(*file);
        EXPECT_EQ(w.Rate, 22050);
        EXPECT_EQ(w.Data, samples);
    }
}

TEST(WavCodec, RejectsMalformedFilesWithAClearMessage) {
    const Bytes samples = {128, 129, 130, 131};
    // Puts a good data chunk behind the given format, leaving the format as the only thing to
    // complain about.
    auto withFmt = [&](const Bytes& fmt) {
        return Riff([&](Bytes& f) {
            AddChunk(f, "fmt ", fmt);
            AddChunk(f, "data", samples);
        });
    };
    const Bytes valid = EncodeWav(SmallWave(9));
    // Holds the finished file rather than an edit, because many cases are built from chunks and
    // not by damaging a valid file. The lambdas that do damage one are called on the spot.
    struct Case {
        const char* What;
        Bytes File;
        const char* Message;
    };
    const std::vector<Case> cases = {
        {"empty", {}, "too short"},
        {"not RIFF",
         [&] {
             Bytes b = valid;
             b[0] = 'X';
             return b;
         }(),
         "RIFF WAVE"},
        {"not WAVE",
         [&] {
             Bytes b = valid;
             b[8] = 'A';
             return b;
         }(),
         "RIFF WAVE"},
        {"RIFF size past the end",
         [&] {
             Bytes b = valid;
             // The right value is the length less 8, so the full length claims eight bytes too
             // many. The next case goes the other way: 2 does not even cover the four letters of
             // WAVE.
             Put32(b, 4, static_cast<std::uint32_t>(b.size()));
             return b;
         }(),
         "RIFF size"},
        {"RIFF size too small",
         [&] {
             Bytes b = valid;
             Put32(b, 4, 2);
             return b;
         }(),
         "RIFF size"},
        {"data chunk past the end",
         [&] {
             Bytes b = valid;
             Put32(b, 40, 1000);
             return b;
         }(),
         "runs past the end"},
        {"chunk of 4 GiB",
         [&] {
             Bytes b = valid;
             // This is the size of the format chunk, whose body starts at 20. Added up in 32 bits,
             // 20 + 0xFFFFFFFF wraps to 19 and would seem to lie inside the file, so the check
             // must not overflow.
             Put32(b, 16, 0xFFFFFFFFu);
             return b;
         }(),
         "runs past the end"},
        {"no fmt chunk", Riff([&](Bytes& f) { AddChunk(f, "data", samples); }), "no 'fmt '"},
        {"no data chunk", Riff([&](Bytes& f) { AddChunk(f, "fmt ", FmtBody(1, 1, 8000, 8)); }), "no 'data'"},
        {"fmt of 14 bytes", withFmt(FmtBody(1, 1, 8000, 8, 14)), "at least 16"},
        {"floating point", withFmt(FmtBody(3, 1, 8000, 8)), "format tag"},
        {"stereo", withFmt(FmtBody(1, 2, 8000, 8)), "channels"},
        {"16-bit", withFmt(FmtBody(1, 1, 8000, 16)), "bits"},
        {"rate 0", withFmt(FmtBody(1, 1, 0, 8)), "rate"},
        {"byte rate off",
         [&] {
             Bytes fmt = FmtBody(1, 1, 8000, 8);
             // 8000 samples of one byte make 8000 bytes a second; the doubled figure contradicts
             // the other fields, though each is valid alone.
             Put32(fmt, 8, 16000);
             return withFmt(fmt);
         }(),
         "byte rate"},
        {"two fmt chunks", Riff([&](Bytes& f) {
             AddChunk(f, "fmt ", FmtBody(1, 1, 8000, 8));
             AddChunk(f, "fmt ", FmtBody(1, 1, 8000, 8));
             AddChunk(f, "data", samples);
         }),
         "more than one"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        try {
            DecodeWav(c.File);
            ADD_FAILURE() << "decoded without complaint";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.Message), std::string::npos) << e.what();
        }
    }
}

TEST(WavCodec, EveryTruncationIsRejected) {
    // Ten samples need no pad byte, so the file ends with a sample and every shorter prefix falls
    // below what the RIFF size promises.
    const Bytes valid = EncodeWav(SmallWave(10));
    for (std::size_t n = 0; n < valid.size(); ++n) {
        SCOPED_TRACE(n);
        EXPECT_THROW(DecodeWav(std::span(valid.data(), n)), std::runtime_error);
    }
}

TEST(WavCodec, RandomDamageNeverReadsOutOfBounds) {
    // Odd bodies in the first and last chunk bring the padding into play, and at 64 bytes in all,
    // tags and sizes are hit often.
    const Bytes valid = Riff([](Bytes& f) {
        AddChunk(f, "LIST", {1, 2, 3});
        AddChunk(f, "fmt ", FmtBody(1, 1, 8000, 8));
        AddChunk(f, "data", {1, 2, 3, 4, 5, 6, 7});
    });
    Lcg rng{777};
    for (int round = 0; round < 3000; ++round) {
        Bytes file = valid;
        const int hits = 1 + rng.Next() % 4;
        for (int h = 0; h < hits; ++h) {
            // The right side of an assignment is evaluated first, so here the byte value is drawn
            // before the position, the reverse of the BMP run. Splitting the statement the other
            // way round would change every round.
            file[rng.Next() % file.size()] = static_cast<std::uint8_t>(rng.Next() >> 24);
        }
        try {
            const PcmWave w = DecodeWav(file);
            // Damage to the data size may shorten the samples without an error, so the exact count
            // is unknown; more samples than file bytes would mean a read outside it.
            ASSERT_LE(w.Data.size(), file.size());
        } catch (const std::runtime_error&) {
        }
    }
}

TEST(WavCodec, EncoderRefusesWhatItCannotStore) {
    // The wave is made anew before each change, so each refusal can only come from the one field
    // altered.
    PcmWave w = SmallWave(4);
    w.Channels = 2;
    EXPECT_THROW(EncodeWav(w), std::runtime_error);
    w = SmallWave(4);
    w.BitsPerSample = 16;
    EXPECT_THROW(EncodeWav(w), std::runtime_error);
    w = SmallWave(4);
    w.Rate = 0;
    EXPECT_THROW(EncodeWav(w), std::runtime_error);
}

// ---- The embedded files ----

int PatternWidth(const PictureInfo& p) {
    // A pattern size of 0 means that the whole picture is a single pattern.
    return p.PatternWidth > 0 ? p.PatternWidth : p.Width;
}
int PatternHeight(const PictureInfo& p) {
    return p.PatternHeight > 0 ? p.PatternHeight : p.Height;
}

TEST(EmbeddedPictures, DecodeAtTheirSizesWithSomethingInEveryPattern) {
    for (int i = 0; i < PictureCount; ++i) {
        const PictureInfo& info = Pictures[i];
        SCOPED_TRACE(std::string(info.Name));
        const IndexedBitmap b = DecodeBmp(PictureFile(i));
        ASSERT_EQ(b.Width, info.Width);
        ASSERT_EQ(b.Height, info.Height);
        const int pw = PatternWidth(info), ph = PatternHeight(info);
        // The loops below step by whole patterns; a remainder would carry the last one over the
        // edge, into the next row or past the end of Pixels. That is why these checks stop the
        // test.
        ASSERT_EQ(b.Width % pw, 0);
        ASSERT_EQ(b.Height % ph, 0);
        // A pattern that is all black would draw nothing: the layout would be wrong.
        for (int py = 0; py < b.Height; py += ph) {
            for (int px = 0; px < b.Width; px += pw) {
                int drawn = 0;
                for (int y = py; y < py + ph; ++y) {
                    for (int x = px; x < px + pw; ++x) {
                        // Adds 1 for each pixel whose colour is not black. The index alone would
                        // not do, as a palette may hold a visible colour at position 0.
                        drawn += b.Palette[b.Pixels[y * b.Width + x]] != Rgb{0, 0, 0};
                    }
                }
                EXPECT_GT(drawn, 0) << "pattern at " << px << ", " << py;
            }
        }
    }
}

TEST(EmbeddedPictures, EachHasAPaletteOfItsOwnAndTheGlowsStartWithWhite) {
    std::vector<std::array<Rgb, 256>> palettes;
    for (int i = 0; i < PictureCount; ++i) {
        const std::string name(Pictures[i].Name);
        SCOPED_TRACE(name);
        const IndexedBitmap b = DecodeBmp(PictureFile(i));
        // Compares all 256 entries with each palette seen so far, so a single different entry is
        // enough to pass.
        EXPECT_EQ(std::find(palettes.begin(), palettes.end(), b.Palette), palettes.end())
            << "same palette as an earlier picture";
        palettes.push_back(b.Palette);
        if (name == "BigStar1" || name == "Light1") {
            EXPECT_EQ(b.Palette[0], (Rgb{255, 255, 255}));
            // and the white at position 0 is really painted
            EXPECT_NE(std::find(b.Pixels.begin(), b.Pixels.end(), 0), b.Pixels.end());
        }
    }
}

// Star cells are tiled edge to edge: a lit border pixel would show as a seam.
TEST(EmbeddedPictures, StarCellsHaveDarkBorders) {
    const IndexedBitmap b = DecodeBmp(PictureFile(0));
    // The picture is fetched by position, so a reordered catalogue must stop the test here before
    // another picture is judged by the star rules.
    ASSERT_EQ(Pictures[0].Name, "Star");
    for (int y = 0; y < b.Height; ++y) {
        for (int x = 0; x < b.Width; ++x) {
            // First and last column and row of each 16 x 16 cell. Columns 15 and 16, for example,
            // are the two sides of one seam.
            if (x % 16 == 0 || x % 16 == 15 || y % 16 == 0 || y % 16 == 15) {
                EXPECT_EQ(b.Palette[b.Pixels[y * b.Width + x]], (Rgb{0, 0, 0})) << x << ", " << y;
            }
        }
    }
}

TEST(EmbeddedSounds, AreQuietAtTheEndsAndNeverClip) {
    for (int i = 0; i < SoundCount; ++i) {
        const SoundInfo& info = Sounds[i];
        SCOPED_TRACE(std::string(info.Name));
        const PcmWave w = DecodeWav(SoundFile(i));
        EXPECT_EQ(w.Rate, info.Rate);
        ASSERT_EQ(w.Data.size(), static_cast<std::size_t>(info.DataBytes));
        // 128 is silence in unsigned 8-bit sound; a first or last sample away from it would be
        // heard as a click.
        EXPECT_EQ(w.Data.front(), 128);
        EXPECT_EQ(w.Data.back(), 128);
        const auto [lo, hi] = std::minmax_element(w.Data.begin(), w.Data.end());
        // Keeps 8 steps free at either end of the 0 to 255 range, so that reaching a limit would
        // be noticed.
        EXPECT_GE(*lo, 8);
        EXPECT_LE(*hi, 247);
        EXPECT_GT(*hi - *lo, 64) << "too quiet to hear";
    }
}

// SDL loads the same files when the display and the sound device start.
TEST(EmbeddedFiles, SdlReadsThemAsWeDo) {
    for (int i = 0; i < PictureCount; ++i) {
        SCOPED_TRACE(std::string(Pictures[i].Name));
        const auto file = PictureFile(i);
        // The closing 1 makes SDL close the stream itself, on failure too. The stream reads the
        // embedded bytes where they lie.
        SDL_Surface* s = SDL_LoadBMP_RW(SDL_RWFromConstMem(file.data(), static_cast<int>(file.size())), 1);
        ASSERT_NE(s, nullptr) << SDL_GetError();
        const IndexedBitmap b = DecodeBmp(file);
        EXPECT_EQ(s->w, b.Width);
        EXPECT_EQ(s->h, b.Height);
        ASSERT_EQ(s->format->BitsPerPixel, 8);
        bool same = true;
        for (int y = 0; y < s->h && same; ++y) {
            // SDL may pad its rows, so each starts at a multiple of pitch, while our Pixels has no
            // gaps. Reading one byte as a palette index relies on the 8-bit check above.
            const auto* row = static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch;
            for (int x = 0; x < s->w; ++x) {
                const SDL_Color c = s->format->palette->colors[row[x]];
                const Rgb& ours = b.Palette[b.Pixels[y * b.Width + x]];
                // Compares colours, not indexes, and gathers the result in one flag: a wrong
                // picture gives one failure instead of one per pixel.
                same = same && c.r == ours.R && c.g == ours.G && c.b == ours.B;
            }
        }
        EXPECT_TRUE(same);
        SDL_FreeSurface(s);
    }
    for (int i = 0; i < SoundCount; ++i) {
        SCOPED_TRACE(std::string(Sounds[i].Name));
        const auto file = SoundFile(i);
        SDL_AudioSpec spec{};
        Uint8* buffer = nullptr;
        Uint32 length = 0;
        ASSERT_NE(
            SDL_LoadWAV_RW(SDL_RWFromConstMem(file.data(), static_cast<int>(file.size())), 1, &spec, &buffer, &length),
            nullptr)
            << SDL_GetError();
        EXPECT_EQ(spec.freq, Sounds[i].Rate);
        EXPECT_EQ(spec.format, AUDIO_U8);
        EXPECT_EQ(spec.channels, 1);
        // The length is in bytes, which equals the sample count only because the sound is 8-bit
        // mono.
        EXPECT_EQ(length, static_cast<Uint32>(Sounds[i].DataBytes));
        SDL_FreeWAV(buffer);
    }
}

TEST(Catalogue, FilesOutsideTheTablesDoNotExist) {
    EXPECT_THROW(PictureFile(-1), std::out_of_range);
    // Valid indexes end at the count less one, so the count itself is the first to be refused.
    EXPECT_THROW(PictureFile(PictureCount), std::out_of_range);
    EXPECT_THROW(SoundFile(SoundCount), std::out_of_range);
}

// ---- make_assets ----

#if defined(VELKARON_MAKE_ASSETS) && defined(VELKARON_ASSET_DATA_DIR)

Bytes ReadAll(const std::filesystem::path& path) {
    // A file that cannot be opened yields no bytes, so one that make_assets failed to write shows
    // up as a size difference in the test below.
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(MakeAssets, RemakesTheCommittedFilesByteForByte) {
    namespace fs = std::filesystem;
    const test::TTempDir out;
    // The quotes keep paths with spaces in one piece when the shell splits the command.
    const std::string command = std::string("\"") + VELKARON_MAKE_ASSETS + "\" \"" + out.Path().string() + "\"";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    std::set<std::string> expected;
    for (const PictureInfo& p : Pictures)
        expected.insert(std::string(p.Name) + ".bmp");
    for (const SoundInfo& s : Sounds)
        expected.insert(std::string(s.Name) + ".wav");
    std::set<std::string> committed;
    for (const auto& entry : fs::directory_iterator(VELKARON_ASSET_DATA_DIR)) {
        committed.insert(entry.path().filename().string());
    }
    // Equality works both ways: a file in the folder that no table names fails just like a table
    // entry without its file.
    EXPECT_EQ(committed, expected) << "every file of the data folder is built in";

    for (const std::string& name : expected) {
        SCOPED_TRACE(name);
        const Bytes made = ReadAll(out.Path() / name);
        const Bytes stored = ReadAll(fs::path(VELKARON_ASSET_DATA_DIR) / name);
        // Must stop the test on a difference, because std::mismatch is given no end for the stored
        // bytes and would run past a shorter file.
        ASSERT_EQ(made.size(), stored.size());
        const auto diff = std::mismatch(made.begin(), made.end(), stored.begin());
        EXPECT_TRUE(diff.first == made.end()) << "first difference at byte " << (diff.first - made.begin());
    }
}

#endif

}  // namespace
}  // namespace velkaron::assets
