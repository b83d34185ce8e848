#include "shell/HiScoreReplays.h"

#include <map>
#include <tuple>

#include "platform/DurableFile.h"
#include "platform/SaveLock.h"
#include "replay/ReplayFile.h"
#include "shell/CodePage.h"

namespace velkaron {

namespace {

// Ten replays of long games fit many times over; a file larger than this is not read into memory.
constexpr std::uintmax_t MaxFileBytes = 64u << 20;

// The file's bytes, or nothing when no ordinary file stands there. Throws EInOutError when it
// cannot be read, EReplayError when it is too large to be replays.
std::optional<std::vector<std::uint8_t>> ReadFile(const std::filesystem::path& file) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (!ec && size > MaxFileBytes)
        throw EReplayError(std::to_string(size) + " bytes, more than ten replays take");
    // One byte more than the size told: a file that grew meanwhile is read whole or found too long.
    return ReadOrdinaryFile(file, ec ? 0 : static_cast<std::size_t>(size) + 1);
}

bool IsEmptyEntry(const THiScoreTable& table, std::size_t r) {
    return table.Scores[r] == 0 && table.Names[r].Length == 0 && table.Stamps[r].Length == 0;
}

}  // namespace

bool ReplayMatches(const TReplay& replay, const THiScoreTable& table, int rank) {
    if (rank < 1 || rank > 10) return false;
    const auto r = static_cast<std::size_t>(rank - 1);
    return !IsEmptyEntry(table, r) && replay.GameOver && replay.FinalScore == table.Scores[r] &&
           replay.Name == Cp1252ToUtf8(table.Names[r].Bytes()) && replay.Stamp == Cp1252ToUtf8(table.Stamps[r].Bytes());
}

std::vector<TReplay> ReplaysForTable(const THiScoreTable& table, const std::vector<TReplay>& candidates) {
    return ReplaysForTables({&table}, candidates);
}

std::vector<TReplay> ReplaysForTables(std::initializer_list<const THiScoreTable*> tables,
                                      const std::vector<TReplay>& candidates) {
    std::vector<TReplay> kept;
    std::vector<bool> taken(candidates.size(), false);
    // Per entry (score, name, stamp): how many replays it took so far.
    std::map<std::tuple<int, std::string, std::string>, int> served;
    for (const THiScoreTable* table : tables) {
        std::map<std::tuple<int, std::string, std::string>, int> seen;
        for (int rank = 1; rank <= 10; ++rank) {
            const auto r = static_cast<std::size_t>(rank - 1);
            if (IsEmptyEntry(*table, r)) continue;
            const auto entry = std::make_tuple(table->Scores[r], table->Names[r].Bytes(), table->Stamps[r].Bytes());
            if (++seen[entry] <= served[entry]) continue;  // an earlier table's entry took it
            for (std::size_t i = 0; i < candidates.size(); ++i) {
                if (taken[i] || !ReplayMatches(candidates[i], *table, rank)) continue;
                taken[i] = true;
                ++served[entry];
                kept.push_back(candidates[i]);
                break;
            }
        }
    }
    return kept;
}

void THiScoreReplays::Load(const std::filesystem::path& folder) {
    Folder = folder;
    Held.clear();
    Unread.reset();
    Warning.clear();
    const std::filesystem::path file = folder / FileName;
    try {
        const auto bytes = ReadFile(file);
        // None yet, or an empty file: no replays, nothing to say.
        if (!bytes || bytes->empty()) return;
        Held = DecodeReplayList(*bytes);
    } catch (const EReplayError& e) {
        Warning = std::string(FileName) + " holds no replays this game can read (" + e.what() +
                  "): the first save keeps it as " + FreeSetAsideName(folder, SetAsideStem).filename().string();
    } catch (const EInOutError& e) {
        Unread = e;
        Warning = std::string(FileName) + " cannot be read (" + e.what() + "): no replay is kept until it can";
    }
}

const TReplay* THiScoreReplays::For(const THiScoreTable& table, int rank) const {
    for (const TReplay& replay : Held)
        if (ReplayMatches(replay, table, rank)) return &replay;
    return nullptr;
}

void THiScoreReplays::Hold(TReplay replay) {
    Held.push_back(std::move(replay));
}

void THiScoreReplays::WriteFor(std::initializer_list<const THiScoreTable*> tables) {
    if (Unread) throw *Unread;
    const std::filesystem::path file = Folder / FileName;
    std::vector<TReplay> candidates;
    bool present = false;
    try {
        const auto bytes = ReadFile(file);
        present = bytes && !bytes->empty();
        if (present) candidates = DecodeReplayList(*bytes);
    } catch (const EReplayError&) {
        // Another copy's file we cannot read, or the one start-up found: kept, never overwritten.
        const std::filesystem::path aside = FreeSetAsideName(Folder, SetAsideStem);
        SetAside(file, aside);
        // Said once: start-up said it already when it found the file so.
        if (Warning.empty())
            SetAsideNote = std::string(FileName) + " held no replays this game can read: it is kept as " +
                           aside.filename().string() + " and a new one was saved";
        present = false;
    }
    candidates.insert(candidates.end(), Held.begin(), Held.end());
    std::vector<TReplay> kept = ReplaysForTables(tables, candidates);
    if (!kept.empty() || present) ReplaceFile(file, EncodeReplayList(kept));
    Held = std::move(kept);
}

THiScoreTable SaveTableAndReplays(THiScoreFile& tableFile, THiScoreReplays& replays, const THiScoreTable& held,
                                  std::string& replayFailure) {
    const TSaveLock lock(tableFile.FolderOf() / THiScoreTable::FileName);
    const THiScoreFile::TMerged tables = tableFile.MergeWithDisk(held);
    // Whichever table a kill leaves on the disk, its entries find their replays.
    bool pushedOut = false;
    try {
        replays.WriteFor({&tables.Merged, &tables.OnDisk});
        pushedOut = ReplaysForTable(tables.Merged, replays.Replays()).size() < replays.Replays().size();
    } catch (const std::exception& e) {
        replayFailure = e.what();
    }
    tableFile.Write(tables.Merged);
    if (pushedOut) {
        try {
            replays.WriteFor({&tables.Merged});
        } catch (const std::exception&) {
            // Let go at the next save instead.
        }
    }
    return tables.Merged;
}

std::optional<std::string> THiScoreReplays::TakeSetAsideNote() {
    std::optional<std::string> note;
    note.swap(SetAsideNote);
    return note;
}

}  // namespace velkaron
