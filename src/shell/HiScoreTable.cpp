/*
 * Turns ten ranked entries into the 380-byte record and back, ranks and inserts new ones, and
 * merges the table in memory with the one on the disk. Load must come first: it sets the folder
 * and decides whether an unreadable file blocks later saves. A save then runs in two steps under
 * the save lock, MergeWithDisk and Write, either through Save or called one by one. Both steps
 * throw the error kept by Load for as long as it stands.
 */
#include "shell/HiScoreTable.h"

#include <map>
#include <system_error>
#include <tuple>

#include "base/LittleEndian.h"
#include "platform/DurableFile.h"
#include "platform/SaveLock.h"

namespace velkaron {

namespace {

constexpr std::size_t StampsOffset = 0;
constexpr std::size_t StampSlot = 1 + 12;
constexpr std::size_t NamesOffset = StampsOffset + 10 * StampSlot;  // 130
constexpr std::size_t NameSlot = 1 + 20;
constexpr std::size_t ScoresOffset = NamesOffset + 10 * NameSlot;  // 340
// 340 plus ten scores of 4 bytes is 380: a changed slot width stops the build instead of shifting
// the scores in the file.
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
    // Bytes() takes Length characters from the array, so a length byte of 200 in a 12-character
    // slot must become 12 or it would read past the end.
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
        // The cast keeps the bits, so a negative score comes back unchanged from FromBytes.
        le::PutAt32(out, ScoresOffset + 4 * r, static_cast<std::uint32_t>(Scores[r]));
    }
    return out;
}

THiScoreTable THiScoreTable::FromBytes(std::span<const std::uint8_t, RecordSize> bytes) {
    THiScoreTable t;
    for (std::size_t r = 0; r < 10; ++r) {
        t.Stamps[r] = GetSlot<12>(&bytes[StampsOffset + StampSlot * r]);
        t.Names[r] = GetSlot<20>(&bytes[NamesOffset + NameSlot * r]);
        t.Scores[r] = static_cast<std::int32_t>(le::Read32(bytes, ScoresOffset + 4 * r));
    }
    return t;
}

// The comparison is strict, so a tie goes below the older entry: with 500, 300, 300, 100 a new 300
// gets rank 4. A score of 0 gets no rank in an empty table.
int THiScoreTable::RankFor(int score) const {
    for (int r = 1; r <= 10; ++r)
        if (Scores[static_cast<std::size_t>(r - 1)] < score) return r;
    return 0;
}

void THiScoreTable::InsertAt(int rank, const std::string& stamp, const std::string& name, int score) {
    // Runs from the bottom up so that each entry is copied before it is overwritten: for rank 8, 9
    // goes to 10 and then 8 to 9. A rank of 0 from RankFor must not get here, as it would index
    // outside the arrays.
    for (int moved = 9; moved >= rank; --moved) {
        const auto from = static_cast<std::size_t>(moved - 1);
        Stamps[from + 1].Assign(Stamps[from].Bytes());
        Names[from + 1].Assign(Names[from].Bytes());
        Scores[from + 1] = Scores[from];
    }
    const auto at = static_cast<std::size_t>(rank - 1);
    Stamps[at].Assign(stamp);
    Names[at].Assign(name);
    Scores[at] = score;
}

namespace {

using TEntry = std::tuple<std::string, std::string, std::int32_t>;

TEntry EntryAt(const THiScoreTable& t, std::size_t r) {
    return {t.Stamps[r].Bytes(), t.Names[r].Bytes(), t.Scores[r]};
}

bool IsEmptySlot(const TEntry& e) {
    return std::get<0>(e).empty() && std::get<1>(e).empty() && std::get<2>(e) == 0;
}

}  // namespace

std::filesystem::path FreeSetAsideName(const std::filesystem::path& folder, const std::string& stem) {
    std::filesystem::path name = folder / stem;
    for (int n = 2; n < 1000; ++n) {
        std::error_code ec;
        // symlink_status looks at the link itself, so a link whose target is gone still counts as
        // a taken name.
        if (!std::filesystem::exists(std::filesystem::symlink_status(name, ec))) break;
        name = folder / (stem + "-" + std::to_string(n));
    }
    return name;
}

THiScoreTable MergeTables(const THiScoreTable& onDisk, const THiScoreTable& held) {
    // Counts copies, so equal entries are matched one for one: if the disk has an entry twice and
    // the held table three times, only the third is inserted.
    std::map<TEntry, int> onDiskCount;
    for (std::size_t r = 0; r < 10; ++r)
        ++onDiskCount[EntryAt(onDisk, r)];
    THiScoreTable merged = onDisk;
    for (std::size_t r = 0; r < 10; ++r) {
        const TEntry e = EntryAt(held, r);
        if (IsEmptySlot(e)) continue;
        if (int& left = onDiskCount[e]; left > 0) {
            --left;
            continue;
        }
        // With 500 and 300 on the disk and 500 and 400 held, the 500 is matched and the 400 goes
        // in at rank 2, moving 300 to rank 3. An entry that ten better or equal scores leave no
        // room for is dropped.
        if (const int rank = merged.RankFor(std::get<2>(e)); rank != 0)
            merged.InsertAt(rank, std::get<0>(e), std::get<1>(e), std::get<2>(e));
    }
    return merged;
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
    Warning.clear();
    try {
        THiScoreTable table = LoadHiScoreFile(folder);
        // LoadHiScoreFile returns the same empty table for a short file as for a new one, so the
        // size is asked here to tell them apart. Size 0 gives no warning, 379 does.
        std::error_code ec;
        const auto size = std::filesystem::file_size(folder / THiScoreTable::FileName, ec);
        if (!ec && size > 0 && size < THiScoreTable::RecordSize)
            Warning = std::string(THiScoreTable::FileName) + " is " + std::to_string(size) +
                      " bytes, too short for a high-score table (380): its scores were not read; the first save keeps it as " +
                      FreeSetAsideName(folder, SetAsideStem).filename().string();
        return table;
    } catch (const EInOutError& e) {
        // Nothing there (the file could not be created) or a folder of that name: no scores to lose.
        std::error_code ec;
        const auto type = std::filesystem::status(folder / THiScoreTable::FileName, ec).type();
        // A status that cannot be determined is neither type, so it blocks saves too.
        if (type != std::filesystem::file_type::not_found && type != std::filesystem::file_type::directory) Unread = e;
        throw;
    }
}

THiScoreTable THiScoreFile::Save(const THiScoreTable& held) {
    if (Unread) throw *Unread;
    // Held across both the read and the write: a score another copy saved between them would
    // otherwise be lost.
    const TSaveLock lock(Folder / THiScoreTable::FileName);
    THiScoreTable merged = MergeWithDisk(held).Merged;
    Write(merged);
    return merged;
}

THiScoreFile::TMerged THiScoreFile::MergeWithDisk(const THiScoreTable& held) {
    if (Unread) throw *Unread;
    const std::filesystem::path file = Folder / THiScoreTable::FileName;
    TMerged result{THiScoreTable{}, held};
    // Nothing there, or the empty file start-up creates: the held table is all there is.
    if (const auto bytes = ReadOrdinaryFile(file, THiScoreTable::RecordSize); bytes && !bytes->empty()) {
        if (bytes->size() == THiScoreTable::RecordSize) {
            result.OnDisk =
                THiScoreTable::FromBytes(std::span<const std::uint8_t, THiScoreTable::RecordSize>(bytes->data(), bytes->size()));
            result.Merged = MergeTables(result.OnDisk, held);
        } else {
            // Must happen before Write, which replaces whatever stands under the table's name. The
            // result keeps its starting values, an empty disk table and the held one as merged.
            const std::filesystem::path aside = FreeSetAsideName(Folder, SetAsideStem);
            SetAside(file, aside);
            SetAsideNote = std::string(THiScoreTable::FileName) + " was " + std::to_string(bytes->size()) +
                           " bytes, too short for a high-score table: it is kept as " + aside.filename().string() +
                           " and a new table was saved.";
        }
    }
    return result;
}

void THiScoreFile::Write(const THiScoreTable& table) const {
    if (Unread) throw *Unread;
    SaveHiScoreFile(table, Folder);
}

std::optional<std::string> THiScoreFile::TakeSetAsideNote() {
    std::optional<std::string> note;
    // The swap leaves the member empty, so the note is given once; a moved-from optional would
    // still count as holding one.
    note.swap(SetAsideNote);
    return note;
}

}  // namespace velkaron
