// Any bytes as HiScore.tab, through a real file: loading gives the file's first record or, for a
// short file, the empty table; merged with itself or with one new entry it gives the table the game
// holds; it saves to exactly one record and loads back the same; its names and stamps survive the
// way to the screen and back.
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <system_error>

#include "FuzzSupport.h"
#include "shell/CodePage.h"
#include "shell/HiScoreTable.h"

using namespace velkaron;
using namespace velkaron::fuzz;
namespace fs = std::filesystem;

namespace {

fs::path Folder;

void RemoveFolder() {
    std::error_code ec;
    fs::remove_all(Folder, ec);
}

void WriteTable(const std::uint8_t* data, std::size_t size) {
    std::ofstream out(Folder / THiScoreTable::FileName, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    Expect(static_cast<bool>(out), "cannot write the input file");
}

std::size_t FileSize() {
    return static_cast<std::size_t>(fs::file_size(Folder / THiScoreTable::FileName));
}

THiScoreTable Load() {
    try {
        return LoadHiScoreFile(Folder);
    } catch (const EInOutError& e) {
        Broken(std::string("an ordinary file did not load: ") + e.what());
    }
}

// The record as FromBytes reads it: over-long lengths count as the slot size, every other byte as is.
std::array<std::uint8_t, THiScoreTable::RecordSize> Clamped(const std::uint8_t* data) {
    std::array<std::uint8_t, THiScoreTable::RecordSize> record;
    std::copy_n(data, record.size(), record.begin());
    for (std::size_t rank = 0; rank < 10; ++rank) {
        record[13 * rank] = std::min<std::uint8_t>(record[13 * rank], 12);
        record[130 + 21 * rank] = std::min<std::uint8_t>(record[130 + 21 * rank], 20);
    }
    return record;
}

void CheckText(const std::string& cp1252) {
    Expect(Utf8ToCp1252(Cp1252ToUtf8(cp1252)) == cp1252, "a code-page string changed on its way to the screen");
}

void CheckRanks(const THiScoreTable& table, int score) {
    const int rank = table.RankFor(score);
    Expect(rank >= 0 && rank <= 10, "a rank outside 0..10");
    for (int r = 1; r <= (rank == 0 ? 10 : rank - 1); ++r)
        Expect(table.Scores[static_cast<std::size_t>(r - 1)] >= score, "a rank below a lower score");
    if (rank != 0) Expect(table.Scores[static_cast<std::size_t>(rank - 1)] < score, "a rank above a higher score");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Every input is saved; memory-backed files keep the waits for the disk out of the loop.
    const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string pattern = (base / "velkaron-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) Broken("cannot create a folder for the table");
    Folder = pattern;
    atexit(RemoveFolder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    constexpr std::size_t Record = THiScoreTable::RecordSize;
    if (size == 0) {
        // No file at all: it is created empty and the table starts empty.
        fs::remove(Folder / THiScoreTable::FileName);
        Expect(Load().ToBytes() == THiScoreTable{}.ToBytes(), "a missing file gave a table");
        Expect(FileSize() == 0, "a missing file was not created empty");
    }
    WriteTable(data, size);
    const THiScoreTable table = Load();
    Expect(FileSize() == size, "loading changed the file");
    if (size < Record) {
        Expect(table.ToBytes() == THiScoreTable{}.ToBytes(), "a short file gave a table");
    } else {
        Expect(table.ToBytes() == Clamped(data), "the table is not the file's first record");
        const THiScoreTable direct = THiScoreTable::FromBytes(std::span<const std::uint8_t, Record>(data, Record));
        Expect(direct.ToBytes() == table.ToBytes(), "the file and its bytes read differently");
    }

    for (std::size_t r = 0; r < 10; ++r) {
        Expect(table.Stamps[r].Bytes().size() <= 12 && table.Names[r].Bytes().size() <= 20, "an over-long string");
        CheckText(table.Stamps[r].Bytes());
        CheckText(table.Names[r].Bytes());
    }
    for (const int score : {INT_MIN, -1, 0, 1, INT_MAX, table.Scores[0], table.Scores[9] + (table.Scores[9] < INT_MAX)})
        CheckRanks(table, score);

    // Typed text of any kind becomes a code-page string no longer than it.
    const std::string typed(reinterpret_cast<const char*>(data), size);
    const std::string name = Utf8ToCp1252(typed);
    Expect(name.size() <= typed.size(), "the code page made a name longer");
    CheckText(name);

    // A save merges with the table on the disk: a table merged into itself, or into the table it was
    // made from by one new entry, is exactly the table the game holds.
    Expect(MergeTables(table, table).ToBytes() == table.ToBytes(), "a table merged into itself changed");
    for (const int score : {0, 1, table.Scores[4], INT_MAX})
        if (const int rank = table.RankFor(score); rank != 0) {
            THiScoreTable held = table;
            held.InsertAt(rank, "stamp", name.substr(0, 20), score);
            Expect(MergeTables(table, held).ToBytes() == held.ToBytes(), "a single new entry merged differently");
        }

    SaveHiScoreFile(table, Folder);
    Expect(FileSize() == Record, "a save did not leave exactly one record");
    Expect(Load().ToBytes() == table.ToBytes(), "a saved table loaded differently");
    Expect(std::distance(fs::directory_iterator(Folder), fs::directory_iterator()) == 1, "a save left a file behind");
    return 0;
}
