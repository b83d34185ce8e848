#include "shell/HiScoreTable.h"

#include <system_error>

#include "platform/DurableFile.h"

namespace velkaron {

namespace {

constexpr std::size_t StampsOffset = 0;
constexpr std::size_t StampSlot = 1 + 12;
constexpr std::size_t NamesOffset = StampsOffset + 10 * StampSlot;  // 130
constexpr std::size_t NameSlot = 1 + 20;
constexpr std::size_t ScoresOffset = NamesOffset + 10 * NameSlot;  // 340
static_assert(ScoresOffset + 10 * 4 == THiScoreTable::RecordSize);

template <std::size_t N>
void PutSlot(std::uint8_t* out, const TShortString<N>& s) {
    out[0] = s.Length;
    for (std::size_t i = 0; i < N; ++i)
        out[1 + i] = s.Chars[i];
}

template <std::size_t N>
TShortString<N> GetSlot(const std::uint8_t* in) {
    TShortString<N> s;
    s.Length = in[0] > N ? static_cast<std::uint8_t>(N) : in[0];
    for (std::size_t i = 0; i < N; ++i)
        s.Chars[i] = in[1 + i];
    return s;
}

}  // namespace

std::array<std::uint8_t, THiScoreTable::RecordSize> THiScoreTable::ToBytes() const {
    std::array<std::uint8_t, RecordSize> out{};
    for (std::size_t r = 0; r < 10; ++r) {
        PutSlot(&out[StampsOffset + StampSlot * r], Stamps[r]);
        PutSlot(&out[NamesOffset + NameSlot * r], Names[r]);
        // Little-endian whatever the machine is.
        const auto v = static_cast<std::uint32_t>(Scores[r]);
        for (std::size_t b = 0; b < 4; ++b)
            out[ScoresOffset + 4 * r + b] = static_cast<std::uint8_t>(v >> (8 * b));
    }
    return out;
}

THiScoreTable THiScoreTable::FromBytes(std::span<const std::uint8_t, RecordSize> bytes) {
    THiScoreTable t;
    for (std::size_t r = 0; r < 10; ++r) {
        t.Stamps[r] = GetSlot<12>(&bytes[StampsOffset + StampSlot * r]);
        t.Names[r] = GetSlot<20>(&bytes[NamesOffset + NameSlot * r]);
        std::uint32_t v = 0;
        for (std::size_t b = 0; b < 4; ++b)
            v |= static_cast<std::uint32_t>(bytes[ScoresOffset + 4 * r + b]) << (8 * b);
        t.Scores[r] = static_cast<std::int32_t>(v);
    }
    return t;
}

int THiScoreTable::RankFor(int score) const {
    for (int r = 1; r <= 10; ++r)
        if (Scores[static_cast<std::size_t>(r - 1)] < score) return r;
    return 0;
}

THiScoreTable LoadHiScoreFile(const std::filesystem::path& folder) {
    const std::filesystem::path file = folder / THiScoreTable::FileName;
    THiScoreTable table;
    if (const auto bytes = ReadOrdinaryFile(file, THiScoreTable::RecordSize)) {
        // A short file holds no whole record: the table starts empty.
        if (bytes->size() == THiScoreTable::RecordSize)
            table = THiScoreTable::FromBytes(
                std::span<const std::uint8_t, THiScoreTable::RecordSize>(bytes->data(), bytes->size()));
        return table;
    }
    // Only an ordinary file counts; anything else is created empty, which fails where a folder of
    // that name stands.
    CreateEmptyFile(file);
    return table;
}

void SaveHiScoreFile(const THiScoreTable& table, const std::filesystem::path& folder) {
    ReplaceFile(folder / THiScoreTable::FileName, table.ToBytes());
}

THiScoreTable THiScoreFile::Load(const std::filesystem::path& folder) {
    Folder = folder;
    Unread.reset();
    try {
        return LoadHiScoreFile(folder);
    } catch (const EInOutError& e) {
        // Nothing there (the file could not be created) or a folder of that name: no scores to lose.
        std::error_code ec;
        const auto type = std::filesystem::status(folder / THiScoreTable::FileName, ec).type();
        if (type != std::filesystem::file_type::not_found && type != std::filesystem::file_type::directory) Unread = e;
        throw;
    }
}

void THiScoreFile::Save(const THiScoreTable& table) const {
    if (Unread) throw *Unread;
    SaveHiScoreFile(table, Folder);
}

}  // namespace velkaron
