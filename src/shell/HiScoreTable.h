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
};

// Load at start-up from the folder: a missing file is created empty; a short one gives an empty
// table. Throws EInOutError on any other failure.
THiScoreTable LoadHiScoreFile(const std::filesystem::path& folder);
// Replaces the file as a whole (never leaves it torn or empty); throws EInOutError.
void SaveHiScoreFile(const THiScoreTable& table, const std::filesystem::path& folder);

// HiScore.tab as the game keeps it: loaded at start-up, saved after each entry. A file that start-up
// found but could not read holds scores the table never saw, so it is never replaced: every save
// fails with the error start-up had.
class THiScoreFile {
public:
    THiScoreTable Load(const std::filesystem::path& folder);
    void Save(const THiScoreTable& table) const;

private:
    std::filesystem::path Folder{"."};
    std::optional<EInOutError> Unread;
};

}  // namespace velkaron
