// Little-endian numbers, the byte order of every file the game reads and writes: the pictures and
// sounds, the high-score table, the replays and their snapshots. Reads at an offset the caller has
// checked, appends to a buffer, and a reader that checks every read against what remains.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace velkaron {

namespace le {

inline std::uint64_t Read(std::span<const std::uint8_t> b, std::size_t at, int n) {
    std::uint64_t v = 0;
    for (int i = n - 1; i >= 0; --i)
        v = (v << 8) | b[at + static_cast<std::size_t>(i)];
    return v;
}
inline std::uint16_t Read16(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint16_t>(Read(b, at, 2));
}
inline std::uint32_t Read32(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint32_t>(Read(b, at, 4));
}
inline std::uint64_t Read64(std::span<const std::uint8_t> b, std::size_t at) {
    return Read(b, at, 8);
}

inline void Put(std::vector<std::uint8_t>& out, std::uint64_t v, int n) {
    for (int i = 0; i < n; ++i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
inline void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    Put(out, v, 2);
}
inline void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    Put(out, v, 4);
}
inline void Put64(std::vector<std::uint8_t>& out, std::uint64_t v) {
    Put(out, v, 8);
}
// Over four bytes already there.
inline void PutAt32(std::span<std::uint8_t> b, std::size_t at, std::uint32_t v) {
    for (std::size_t i = 0; i < 4; ++i)
        b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

}  // namespace le

// Reads one number after another from a span. A read past the end calls CutShort, which throws
// the format's own error, so no read ever goes beyond the bytes.
class TByteReader {
public:
    explicit TByteReader(std::span<const std::uint8_t> bytes) : Bytes(bytes) {}
    TByteReader(const TByteReader&) = delete;
    TByteReader& operator=(const TByteReader&) = delete;

    std::size_t Remaining() const { return Bytes.size() - At; }
    std::span<const std::uint8_t> Take(std::size_t n) {
        if (n > Remaining()) CutShort(n);
        const auto taken = Bytes.subspan(At, n);
        At += n;
        return taken;
    }
    std::uint64_t Le(int n) { return le::Read(Take(static_cast<std::size_t>(n)), 0, n); }
    std::uint8_t U8() { return static_cast<std::uint8_t>(Le(1)); }
    std::uint16_t U16() { return static_cast<std::uint16_t>(Le(2)); }
    std::uint32_t U32() { return static_cast<std::uint32_t>(Le(4)); }
    std::uint64_t U64() { return Le(8); }

protected:
    ~TByteReader() = default;
    // n bytes were wanted where fewer remain.
    [[noreturn]] virtual void CutShort(std::size_t n) const = 0;

    std::span<const std::uint8_t> Bytes;
    std::size_t At = 0;
};

}  // namespace velkaron
