// The ten best scores, each with a date stamp and a name, and their 380-byte file HiScore.tab.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "platform/InOutError.h"

namespace velkaron {

// A length byte and a fixed number of 8-bit (Windows-1252) character slots. The bytes after the
// length are kept as they are, so a slot is written back exactly as it was held.
template <std::size_t N>
struct TShortString {
    std::uint8_t Length = 0;
    std::array<std::uint8_t, N> Chars{};

    // The counted characters, still in Windows-1252.
    std::string Bytes() const { return std::string(reinterpret_cast<const char*>(Chars.data()), Length); }
    // Stores the first N bytes of a Windows-1252 string; the slots after it keep their bytes.
    void Assign(const std::string& cp1252) {
        Length = static_cast<std::uint8_t>(cp1252.size() < N ? cp1252.size() : N);
        for (std::size_t i = 0; i < Length; ++i)
            Chars[i] = static_cast<std::uint8_t>(cp1252[i]);
    }
};

struct THiScoreTable {
    static constexpr std::size_t RecordSize = 380;
    static constexpr const char* FileName = "HiScore.tab";

    std::array<TShortString<12>, 10> Stamps{};  // rank 1 first
    std::array<TShortString<20>, 10> Names{};
    std::array<std::int32_t, 10> Scores{};

    std::array<std::uint8_t, RecordSize> ToBytes() const;
    // Length bytes above 12 or 20 are read as 12 or 20.
    static THiScoreTable FromBytes(std::span<const std::uint8_t, RecordSize> bytes);

    // The first rank (1..10) whose stored score is lower than score, or 0 when none is.
    int RankFor(int score) const;
    bool Qualifies(int score) const { return RankFor(score) != 0; }
    // Puts an entry in at rank (1..10): the ranks below move one down and the old rank 10 drops out.
    // Only the counted characters move: each slot keeps whatever it held beyond them, as the file
    // has always had it.
    void InsertAt(int rank, const std::string& stamp, const std::string& name, int score);
};

// The table on the disk with the held table's entries that it lacks, each put in at its rank as a
// new entry would be. An entry is its stamp, name and score: one that both tables hold counts once
// (as many times as the table holding it more often has it). Merging a table into itself, or into
// the table it was made from by new entries, gives exactly what the held table has.
THiScoreTable MergeTables(const THiScoreTable& onDisk, const THiScoreTable& held);

// The name a file is set aside under in the folder: stem, or stem-2, stem-3, ... when that is taken.
std::filesystem::path FreeSetAsideName(const std::filesystem::path& folder, const std::string& stem);

// Load at start-up from the folder: a missing file is created empty; a short one gives an empty
// table. Throws EInOutError on any other failure.
THiScoreTable LoadHiScoreFile(const std::filesystem::path& folder);
// Replaces the file as a whole (never leaves it torn or empty); throws EInOutError.
void SaveHiScoreFile(const THiScoreTable& table, const std::filesystem::path& folder);

// HiScore.tab as the game keeps it: loaded at start-up, and at each save merged with what is on the
// disk then, so a score another copy of the game saved meanwhile stays. A file that start-up found
// but could not read holds scores the table never saw, so it is never replaced: every save fails
// with the error start-up had. A file of neither 0 nor at least 380 bytes holds no table the game
// could read: it is set aside under another name at the save, never overwritten.
class THiScoreFile {
public:
    THiScoreTable Load(const std::filesystem::path& folder);
    // Writes held merged with the table on the disk, under the save lock, and returns what it wrote.
    // Throws EInOutError, leaving the file as it was.
    THiScoreTable Save(const THiScoreTable& held);

    // The two steps of Save, for a caller that holds the save lock and writes other files between
    // them: the table on the disk now and held merged into it (a file too short to be a table is
    // set aside first), then the write. Both throw EInOutError.
    struct TMerged {
        THiScoreTable OnDisk;
        THiScoreTable Merged;
    };
    TMerged MergeWithDisk(const THiScoreTable& held);
    void Write(const THiScoreTable& table) const;
    const std::filesystem::path& FolderOf() const { return Folder; }

    // What start-up found wrong with the file without failing (a file of the wrong size), for one
    // line on stderr; empty when nothing.
    const std::string& LoadWarning() const { return Warning; }
    // Once, after the save that set a file aside: what it did, for the player.
    std::optional<std::string> TakeSetAsideNote();

    static constexpr const char* SetAsideStem = "HiScore.tab.unread";

private:
    std::filesystem::path Folder{"."};
    std::optional<EInOutError> Unread;
    std::string Warning;
    std::optional<std::string> SetAsideNote;
};

}  // namespace velkaron
