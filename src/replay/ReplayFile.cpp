/*
 * Turns replays into checksummed bytes and back, singly or as a list, and reads and writes replay
 * files. EncodeInto writes a header of fixed size followed by a body; DecodeAt checks magic,
 * version, header checksum, body size and body checksum in that order before a decoder chosen by
 * the version reads the body. A list is its own short header followed by whole replays, each with
 * a header and checksums. CheckEvents and CheckChecks run on both paths, so a replay that breaks
 * their rules is neither written nor returned. Refusals are thrown as EReplayError.
 */
#include "replay/ReplayFile.h"

#include "base/LittleEndian.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>

#include "base/LittleEndian.h"

namespace velkaron {

namespace {

constexpr std::array<std::uint8_t, 4> ReplayMagic{'V', 'K', 'R', 'P'};
constexpr std::array<std::uint8_t, 4> ListMagic{'V', 'K', 'R', 'L'};
// Magic 4, format, major, minor and flags 2 each, then body size, body checksum and header
// checksum 4 each: 4 + 8 + 12 = 24.
constexpr std::size_t HeaderSize = 24;
// Magic 4, format 2, count 2, checksum 4.
constexpr std::size_t ListHeaderSize = 12;
// Frame 4, kind 1, value 8. EncodeInto and DecodeGame go field by field, so this has to change
// with them.
constexpr std::size_t EventSize = 13;
constexpr std::size_t CheckSize = 24;
constexpr std::uint64_t AllInputBits = (std::uint64_t{1} << 36) - 1;
// The header's flags from format 2: the recording's note on its start.
constexpr std::uint16_t CleanFlag = 1;   // the start was clean
constexpr std::uint16_t NotedFlag = 2;   // the recording noted it (a rewritten format-1 replay did not)
// The largest body the limits allow: the fixed fields, both texts, the snapshot, events, checks.
constexpr std::uint64_t MaxBody = 4 + 1 + 4 + 4 + 2 * (1 + replay_limits::TextBytes) + 4 + replay_limits::SnapshotBytes + 4 +
                                  std::uint64_t{replay_limits::Events} * EventSize + 4 +
                                  std::uint64_t{replay_limits::Checks} * CheckSize;

[[noreturn]] void Fail(const std::string& why) {
    throw EReplayError(why);
}

std::string Bytes(std::size_t n) {
    return std::to_string(n) + (n == 1 ? " byte" : " bytes");
}

class TOut {
public:
    std::vector<std::uint8_t> Bytes;
    void U8(std::uint8_t v) { Bytes.push_back(v); }
    void U16(std::uint16_t v) { le::Put16(Bytes, v); }
    void U32(std::uint32_t v) { le::Put32(Bytes, v); }
    void U64(std::uint64_t v) { le::Put64(Bytes, v); }
    void Put(std::span<const std::uint8_t> b) { Bytes.insert(Bytes.end(), b.begin(), b.end()); }
};

// Reads within one span; offsets in messages are the file's.
class TIn : public TByteReader {
public:
    TIn(std::span<const std::uint8_t> bytes, std::size_t base, const char* part)
        : TByteReader(bytes), Base(base), Part(part) {}

    // At counts within the span and Base is where the span starts: byte 5 of a lone replay's body
    // is byte 29 of the file.
    std::size_t Offset() const { return Base + At; }
    // A count, checked against its bound and against the bytes its items need before anything is made.
    std::uint32_t Count(const char* what, std::uint32_t limit, std::size_t itemSize) {
        const std::size_t at = Offset();
        const std::uint32_t n = U32();
        if (n > limit)
            Fail(std::string(what) + " count " + std::to_string(n) + " at byte " + std::to_string(at) +
                 " is over the limit of " + std::to_string(limit));
        // Multiplied in 64 bits, so the product cannot wrap. Ten events need 130 bytes; with 129
        // left the count is refused.
        if (std::uint64_t{n} * itemSize > Remaining())
            Fail(std::string(what) + " count " + std::to_string(n) + " at byte " + std::to_string(at) + " needs " +
                 std::to_string(std::uint64_t{n} * itemSize) + " bytes, " + std::to_string(Remaining()) + " remain");
        return n;
    }
    std::string Text() {
        const std::size_t n = U8();
        const auto b = Take(n);
        return std::string(b.begin(), b.end());
    }

private:
    [[noreturn]] void CutShort(std::size_t) const override {
        Fail(std::string(Part) + " cut short at byte " + std::to_string(Base + Bytes.size()));
    }

    std::size_t Base;
    const char* Part;
};

void PutText(TOut& out, const std::string& text, const char* what) {
    if (text.size() > replay_limits::TextBytes)
        Fail(std::string(what) + " longer than " + std::to_string(replay_limits::TextBytes) + " bytes");
    out.U8(static_cast<std::uint8_t>(text.size()));
    out.Put(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

// Holds the events to what the deck's single cursor can follow: frames within the replay and in
// order, a restart first in its frame, and at most one input or not-ready event per frame. An
// input or restart event whose frame had passed would never match, and the cursor would stay on it
// with the later ones unread. Throws at the first event that breaks a rule.
void CheckEvents(const TReplay& r) {
    std::uint32_t frame = 0;            // of the event before
    std::uint32_t readyFrom = 1;        // the first frame after the last not-ready run
    bool frameTaken = false;            // an input or not-ready event on `frame`
    for (std::size_t i = 0; i < r.Events.size(); ++i) {
        const TReplayEvent& e = r.Events[i];
        const auto bad = [&](const std::string& why) { Fail("event " + std::to_string(i) + " (frame " +
                                                            std::to_string(e.Frame) + "): " + why); };
        if (e.Frame < 1 || e.Frame > r.Frames) bad("outside the replay's " + std::to_string(r.Frames) + " frames");
        if (e.Frame < frame) bad("out of frame order");
        if (e.Frame != frame) frameTaken = false;
        if (e.Frame < readyFrom) bad("inside a run of frames without the display");
        switch (e.Kind) {
            case TReplayEventKind::DisplayRestart:
                if (i > 0 && e.Frame == frame) bad("a display restart after another event of its frame");
                if (e.Value != 0) bad("a display restart with a value");
                break;
            case TReplayEventKind::Input:
                if (frameTaken) bad("a second event in the frame");
                if (e.Value > AllInputBits) bad("input states beyond the 36");
                frameTaken = true;
                break;
            case TReplayEventKind::NotReady:
                if (frameTaken) bad("a second event in the frame");
                // With 100 frames a run from frame 98 may hold 100 - 98 + 1 = 3. The bound also
                // keeps the narrowing to 32 bits below from losing anything.
                if (e.Value < 1 || e.Value > r.Frames - e.Frame + 1) bad("a run of frames past the end");
                // A run from 10 with Value 3 covers 10 to 12, so the next event of any kind may
                // come at 13.
                readyFrom = e.Frame + static_cast<std::uint32_t>(e.Value);
                frameTaken = true;
                break;
            // DecodeGame casts the raw byte to the enum unchecked, so an unknown kind from a file
            // is caught here.
            default: bad("of unknown kind " + std::to_string(static_cast<int>(e.Kind)));
        }
        frame = e.Frame;
    }
}

// Starting from 0 with a strict increase refuses frame 0 and repeats. Checks need not be complete:
// 250 followed by 750 passes.
void CheckChecks(const TReplay& r) {
    std::uint32_t last = 0;
    for (std::size_t i = 0; i < r.Checks.size(); ++i) {
        const std::uint32_t f = r.Checks[i].Frame;
        if (f <= last || f % CheckEvery != 0 || f > r.Frames)
            Fail("check " + std::to_string(i) + " at frame " + std::to_string(f) + " out of place");
        last = f;
    }
}

// Appends one replay, header and body, to `file`, which may already hold a list header and other
// replays. The limits and rules are all tested before the first byte is appended, so `file` is
// unchanged when a replay is refused.
void EncodeInto(TOut& file, const TReplay& r) {
    namespace lim = replay_limits;
    if (r.Frames > lim::Frames) Fail("more than " + std::to_string(lim::Frames) + " frames");
    if (r.Start.size() > lim::SnapshotBytes) Fail("a start snapshot over " + std::to_string(lim::SnapshotBytes) + " bytes");
    if (r.Events.size() > lim::Events) Fail("more than " + std::to_string(lim::Events) + " events");
    if (r.Checks.size() > lim::Checks) Fail("more than " + std::to_string(lim::Checks) + " checks");
    // What could not be read back is not written.
    CheckEvents(r);
    CheckChecks(r);

    TOut body;
    body.Bytes.reserve(64 + r.Start.size() + r.Events.size() * EventSize + r.Checks.size() * CheckSize);
    body.U32(r.Rules);
    body.U8(r.GameOver ? 1 : 0);
    // Negative numbers go out as their two's complement bits, -1 as 0xFFFFFFFF, and DecodeGame's
    // casts bring them back.
    body.U32(static_cast<std::uint32_t>(r.FinalScore));
    body.U32(r.Frames);
    PutText(body, r.Name, "the name");
    PutText(body, r.Stamp, "the stamp");
    body.U32(static_cast<std::uint32_t>(r.Start.size()));
    body.Put(r.Start);
    body.U32(static_cast<std::uint32_t>(r.Events.size()));
    for (const TReplayEvent& e : r.Events) {
        body.U32(e.Frame);
        body.U8(static_cast<std::uint8_t>(e.Kind));
        body.U64(e.Value);
    }
    body.U32(static_cast<std::uint32_t>(r.Checks.size()));
    for (const TReplayCheck& c : r.Checks) {
        body.U32(c.Frame);
        body.U32(static_cast<std::uint32_t>(c.Score));
        body.U32(static_cast<std::uint32_t>(c.Power));
        body.U32(static_cast<std::uint32_t>(c.Damage));
        body.U32(c.RandomState);
        body.U32(c.Actors);
    }

    // In a list this is not 0, and the header checksum must cover this replay's header only.
    const std::size_t start = file.Bytes.size();
    file.Put(ReplayMagic);
    file.U16(ReplayFormatVersion);
    file.U16(r.Program.Major);
    file.U16(r.Program.Minor);
    // Three cases: 0 when nothing was noted, 2 for noted and not clean, 3 for noted and clean.
    file.U16(r.CleanStartNoted ? static_cast<std::uint16_t>(NotedFlag | (*r.CleanStartNoted ? CleanFlag : 0)) : 0);
    file.U32(static_cast<std::uint32_t>(body.Bytes.size()));
    file.U32(Crc32(body.Bytes));
    // Covers the 20 bytes ahead of it, the body's checksum included.
    file.U32(Crc32(std::span(file.Bytes).subspan(start, HeaderSize - 4)));
    file.Put(body.Bytes);
}

// What every format's body holds after its own fields: the game as recorded.
void DecodeGame(TIn& in, TReplay& r) {
    namespace lim = replay_limits;
    const std::uint8_t end = in.U8();
    if (end > 1) Fail("an end of kind " + std::to_string(end));
    r.GameOver = end == 1;
    r.FinalScore = static_cast<std::int32_t>(in.U32());
    r.Frames = in.U32();
    if (r.Frames > lim::Frames) Fail(std::to_string(r.Frames) + " frames, over the limit");
    r.Name = in.Text();
    r.Stamp = in.Text();
    const std::uint32_t snapshotSize = in.Count("snapshot byte", lim::SnapshotBytes, 1);
    const auto snapshot = in.Take(snapshotSize);
    r.Start.assign(snapshot.begin(), snapshot.end());

    const std::uint32_t events = in.Count("event", lim::Events, EventSize);
    // Count has held the number to the bytes present, so a damaged one cannot ask for a huge
    // vector.
    r.Events.resize(events);
    for (TReplayEvent& e : r.Events) {
        e.Frame = in.U32();
        e.Kind = static_cast<TReplayEventKind>(in.U8());
        e.Value = in.U64();
    }
    const std::uint32_t checks = in.Count("check", lim::Checks, CheckSize);
    r.Checks.resize(checks);
    for (TReplayCheck& c : r.Checks) {
        c.Frame = in.U32();
        c.Score = static_cast<std::int32_t>(in.U32());
        c.Power = static_cast<std::int32_t>(in.U32());
        c.Damage = static_cast<std::int32_t>(in.U32());
        c.RandomState = in.U32();
        c.Actors = in.U32();
    }
    if (in.Remaining() != 0) Fail(Bytes(in.Remaining()) + " left unread at the end of the body");
    CheckEvents(r);
    CheckChecks(r);
}

// One decoder per format version, so every file an older build wrote still reads.
// Format 1 came before rules were numbered: its games were played under rules 1.
void DecodeBodyV1(TIn& in, TReplay& r) {
    r.Rules = 1;
    DecodeGame(in, r);
}

// Format 2: the rules version first.
void DecodeBodyV2(TIn& in, TReplay& r) {
    r.Rules = in.U32();
    DecodeGame(in, r);
}

// Format n is entry n - 1. The assertion stops the build when ReplayFormatVersion is raised
// without a decoder for it.
constexpr void (*BodyDecoders[])(TIn&, TReplay&) = {DecodeBodyV1, DecodeBodyV2};
static_assert(std::size(BodyDecoders) == ReplayFormatVersion);

// One replay from `at`; returns the offset after it.
std::size_t DecodeAt(std::span<const std::uint8_t> file, std::size_t at, TReplay& r) {
    const auto bytes = file.subspan(at);
    if (bytes.size() < ReplayMagic.size() || !std::equal(ReplayMagic.begin(), ReplayMagic.end(), bytes.begin())) {
        if (bytes.size() >= ListMagic.size() && std::equal(ListMagic.begin(), ListMagic.end(), bytes.begin()))
            Fail("a list of replays, not one replay");
        Fail(at == 0 ? "not a replay file" : "no replay at byte " + std::to_string(at));
    }
    // Cut to what is there, so that a file shorter than a header still gives its version, or is
    // reported as cut short when even that is missing.
    TIn header(bytes.first(std::min(bytes.size(), HeaderSize)), at, "the header");
    header.Take(4);
    // The version first: a newer format may lay out the rest of its header differently.
    const std::uint16_t version = header.U16();
    if (version > ReplayFormatVersion)
        Fail("made by a newer version of the game (format " + std::to_string(version) + ", this one reads " +
             std::to_string(ReplayFormatVersion) + ")");
    if (bytes.size() < HeaderSize)
        Fail("truncated at byte " + std::to_string(at + bytes.size()) + ", inside the header");
    r.Program.Major = header.U16();
    r.Program.Minor = header.U16();
    const std::uint16_t flags = header.U16();
    const std::uint32_t bodySize = header.U32();
    const std::uint32_t bodyCrc = header.U32();
    const std::uint32_t headerCrc = header.U32();
    // The version was used before this test because the header's layout hangs on it; flags, sizes
    // and body are used only after it.
    if (Crc32(bytes.first(HeaderSize - 4)) != headerCrc) Fail("checksum mismatch in header");
    if (version == 0) Fail("format 0 is no replay format");
    // A set bit outside the known ones is refused; so is the clean flag alone, as it claims a
    // result that was not noted. Format 1 knows no flags.
    const std::uint16_t knownFlags = version == 1 ? 0 : CleanFlag | NotedFlag;
    if ((flags & ~knownFlags) != 0 || flags == CleanFlag) Fail("unknown flags " + std::to_string(flags) + " in the header");
    r.Format = version;
    if (flags & NotedFlag) r.CleanStartNoted = (flags & CleanFlag) != 0;
    if (bodySize > MaxBody) Fail("a body of " + std::to_string(bodySize) + " bytes, over the limit");
    // A body of 100 bytes in a file of 90 leaves 66 after the header and is reported as truncated
    // at byte 90 of 124. The subtraction cannot wrap, since a whole header was required above.
    if (bodySize > bytes.size() - HeaderSize)
        Fail("truncated at byte " + std::to_string(at + bytes.size()) + " of " +
             std::to_string(at + HeaderSize + bodySize));
    const auto bodyBytes = bytes.subspan(HeaderSize, bodySize);
    if (Crc32(bodyBytes) != bodyCrc) Fail("checksum mismatch in body");

    TIn in(bodyBytes, at + HeaderSize, "the body");
    BodyDecoders[version - 1](in, r);
    return at + HeaderSize + bodySize;
}

}  // namespace

TProgramVersion ThisProgramVersion() {
    return {VELKARON_VERSION_MAJOR, VELKARON_VERSION_MINOR};
}

// The common reflected CRC-32, as in zlib: the ASCII digits 1 to 9 give 0xCBF43926 from a `crc` of
// 0. Inverting on entry and exit lets a result be passed back in, so Crc32(b, Crc32(a)) equals the
// checksum of a followed by b. Empty input returns `crc` unchanged.
std::uint32_t Crc32(std::span<const std::uint8_t> bytes, std::uint32_t crc) {
    // Built once, on the first call. Entry i is what eight shifts make of the byte i, so the loop
    // below takes a byte per step in place of a bit.
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (const std::uint8_t b : bytes)
        crc = table[(crc ^ b) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

std::vector<std::uint8_t> EncodeReplay(const TReplay& replay) {
    TOut out;
    EncodeInto(out, replay);
    // A member of a local is not moved by a plain return, so without std::move the bytes would be
    // copied.
    return std::move(out.Bytes);
}

TReplay DecodeReplay(std::span<const std::uint8_t> bytes) {
    TReplay replay;
    const std::size_t end = DecodeAt(bytes, 0, replay);
    // A single replay must fill its input; the list decoder calls DecodeAt itself, where more
    // bytes may follow a replay.
    if (end != bytes.size()) Fail(Bytes(bytes.size() - end) + " after the replay's end");
    return replay;
}

std::vector<std::uint8_t> EncodeReplayList(std::span<const TReplay> replays) {
    if (replays.size() > replay_limits::ListReplays)
        Fail("a list of " + std::to_string(replays.size()) + " replays, over the limit of " +
             std::to_string(replay_limits::ListReplays));
    TOut out;
    out.Put(ListMagic);
    out.U16(ReplayFormatVersion);
    out.U16(static_cast<std::uint16_t>(replays.size()));
    out.U32(Crc32(out.Bytes));
    for (const TReplay& replay : replays)
        EncodeInto(out, replay);
    return std::move(out.Bytes);
}

std::vector<TReplay> DecodeReplayList(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < ListMagic.size() || !std::equal(ListMagic.begin(), ListMagic.end(), bytes.begin())) {
        if (bytes.size() >= ReplayMagic.size() && std::equal(ReplayMagic.begin(), ReplayMagic.end(), bytes.begin()))
            Fail("one replay, not a list of replays");
        Fail("not a replay list file");
    }
    TIn header(bytes.first(std::min(bytes.size(), ListHeaderSize)), 0, "the header");
    header.Take(4);
    const std::uint16_t version = header.U16();
    if (version > ReplayFormatVersion)
        Fail("made by a newer version of the game (format " + std::to_string(version) + ", this one reads " +
             std::to_string(ReplayFormatVersion) + ")");
    if (bytes.size() < ListHeaderSize) Fail("truncated at byte " + std::to_string(bytes.size()) + ", inside the header");
    const std::uint16_t count = header.U16();
    if (Crc32(bytes.first(ListHeaderSize - 4)) != header.U32()) Fail("checksum mismatch in header");
    if (version == 0) Fail("format 0 is no replay format");
    if (count > replay_limits::ListReplays)
        Fail("a list of " + std::to_string(count) + " replays, over the limit of " +
             std::to_string(replay_limits::ListReplays));
    // Each replay takes at least its 24-byte header: a count of 10 needs 240 bytes after the list
    // header. Tested before the vector is made, so the count cannot ask for more replays than the
    // file could hold.
    if (std::uint64_t{count} * HeaderSize > bytes.size() - ListHeaderSize)
        Fail("truncated at byte " + std::to_string(bytes.size()) + ": " + std::to_string(count) +
             " replays cannot fit");

    std::vector<TReplay> replays(count);
    std::size_t at = ListHeaderSize;
    for (std::uint16_t i = 0; i < count; ++i) {
        try {
            at = DecodeAt(bytes, at, replays[i]);
        } catch (const EReplayError& e) {
            Fail("replay " + std::to_string(i + 1) + " of " + std::to_string(count) + ": " + e.what());
        }
    }
    if (at != bytes.size()) Fail(Bytes(bytes.size() - at) + " after the list's end");
    return replays;
}

TReplay ReadReplayFile(const std::filesystem::path& path) {
    const auto fail = [&](const std::string& why) -> void { Fail("cannot read " + path.string() + ": " + why); };
    std::error_code ec;
    const auto type = std::filesystem::status(path, ec).type();
    if (type == std::filesystem::file_type::directory) fail("it is a folder");
    // A pipe or a device would hold the reader up or never end.
    if (!ec && type != std::filesystem::file_type::regular) fail("not a regular file");
    std::ifstream in(path, std::ios::binary);
    if (!in) fail(std::strerror(errno));
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size < 0) fail("its size cannot be told");
    // Checked before the bytes are read: a file no replay could fill is not loaded.
    if (static_cast<std::uint64_t>(size) > HeaderSize + MaxBody)
        fail(std::to_string(size) + " bytes, more than any replay takes");
    in.seekg(0);
    // An empty file passes as 0 bytes and is refused by DecodeReplay as not a replay file.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) fail("a read error");
    try {
        return DecodeReplay(bytes);
    } catch (const EReplayError& e) {
        fail(e.what());
    }
    // Not reached, as fail throws; the lambda's void return type does not tell the compiler that.
    return {};
}

void WriteReplayFile(const std::filesystem::path& path, const TReplay& replay) {
    // Encoded before the file is opened, since opening empties it: a replay that is refused leaves
    // an existing file as it was.
    const std::vector<std::uint8_t> bytes = EncodeReplay(replay);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) Fail("cannot write " + path.string() + ": " + std::strerror(errno));
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes what is still buffered, and a failure there shows only in the test after it.
    out.close();
    if (!out) Fail("cannot write " + path.string() + ": " + std::strerror(errno));
}

}  // namespace velkaron
