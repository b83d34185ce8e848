// The high-score table: its 380-byte file, loading, saving, ranks and the name prompt.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "actors/Enemies.h"
#include "actors/Player.h"
#include "harness/HeadlessGame.h"
#include "shell/CodePage.h"
#include "shell/HiScoreTable.h"
#include "support/TestSupport.h"

namespace velkaron {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::TTempDir;
using test::WriteFile;
using TBytes = std::vector<std::uint8_t>;

// The file as another program would read it, with offsets of its own.
struct TRow {
    // The characters without their length byte: at most 12 for a stamp and 20 for a name. Names
    // are raw Windows-1252 bytes, not UTF-8.
    std::string Stamp;
    std::string Name;
    std::int32_t Score = 0;
    // Lets a test compare whole tables, ten rows at once, with a single EXPECT_EQ.
    bool operator==(const TRow&) const = default;
};
using TRows = std::array<TRow, 10>;

// Ranks count from 1. A stamp slot is a length byte and 12 characters, 13 bytes in all, so ten of
// them fill offsets 0 to 129.
std::size_t StampAt(int rank) {
    return 13 * static_cast<std::size_t>(rank - 1);
}
// The names follow the stamps: a length byte and 20 characters each. Rank 10 starts at 130 + 189 =
// 319 and ends just before the scores at 340.
std::size_t NameAt(int rank) {
    return 130 + 21 * static_cast<std::size_t>(rank - 1);
}
// Four bytes for each score; rank 10 sits at 376, so the record ends at 380.
std::size_t ScoreAt(int rank) {
    return 340 + 4 * static_cast<std::size_t>(rank - 1);
}

// Built from shifts on unsigned values, so the result does not depend on the byte order of the
// machine running the test. The final cast turns patterns with the top bit set into negative
// scores.
std::int32_t LittleEndian(const TBytes& b, std::size_t at) {
    return static_cast<std::int32_t>(std::uint32_t{b[at]} | std::uint32_t{b[at + 1]} << 8 |
                                     std::uint32_t{b[at + 2]} << 16 | std::uint32_t{b[at + 3]} << 24);
}

TRows ParseRecord(const TBytes& b) {
    // Callers have to pass at least one whole record; bytes after the 380th are ignored. EXPECT is
    // used because ASSERT cannot leave a function that returns a value.
    EXPECT_GE(b.size(), 380u);
    TRows rows;
    for (int rank = 1; rank <= 10; ++rank) {
        TRow& row = rows[static_cast<std::size_t>(rank - 1)];
        // The length byte is cut to the slot size, here 12 and below 20, so a large value cannot
        // pull in characters of the next slot.
        row.Stamp.assign(reinterpret_cast<const char*>(&b[StampAt(rank) + 1]),
                         std::min<std::size_t>(b[StampAt(rank)], 12));
        row.Name.assign(reinterpret_cast<const char*>(&b[NameAt(rank) + 1]),
                        std::min<std::size_t>(b[NameAt(rank)], 20));
        row.Score = LittleEndian(b, ScoreAt(rank));
    }
    return rows;
}

// The reverse of ParseRecord. Stamps may have at most 12 bytes and names at most 20, since nothing
// here shortens them and a longer one would run into the next slot. Bytes beyond each string stay
// zero.
TBytes BuildRecord(const TRows& rows) {
    TBytes b(380, 0);
    for (int rank = 1; rank <= 10; ++rank) {
        const TRow& row = rows[static_cast<std::size_t>(rank - 1)];
        b[StampAt(rank)] = static_cast<std::uint8_t>(row.Stamp.size());
        std::copy(row.Stamp.begin(), row.Stamp.end(), b.begin() + static_cast<long>(StampAt(rank) + 1));
        b[NameAt(rank)] = static_cast<std::uint8_t>(row.Name.size());
        std::copy(row.Name.begin(), row.Name.end(), b.begin() + static_cast<long>(NameAt(rank) + 1));
        const auto v = static_cast<std::uint32_t>(row.Score);
        for (std::size_t k = 0; k < 4; ++k)
            b[ScoreAt(rank) + k] = static_cast<std::uint8_t>(v >> (8 * k));
    }
    return b;
}

// Reads the table's members directly instead of going through ToBytes, so comparing the result
// with ParseRecord checks the written file against the table in memory.
TRows RowsOf(const THiScoreTable& t) {
    TRows rows;
    for (std::size_t i = 0; i < 10; ++i)
        rows[i] = {t.Stamps[i].Bytes(), t.Names[i].Bytes(), t.Scores[i]};
    return rows;
}

// 100, 90, ..., 10 with the names "P1".."P10".
TRows Ladder() {
    TRows rows;
    for (int i = 0; i < 10; ++i)
        rows[static_cast<std::size_t>(i)] = {"1/" + std::to_string(i + 1) + "/99", "P" + std::to_string(i + 1),
                                             100 - 10 * i};
    return rows;
}

fs::path TablePath(const TTempDir& dir) {
    return dir.Path() / "HiScore.tab";
}

// Everything in the folder, so a test can see that no temporary file was left behind.
std::vector<std::string> Listing(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // A directory is listed in no particular order, so the names are sorted before they are
    // compared.
    std::sort(names.begin(), names.end());
    return names;
}

// The situations a player's folder can be in when a name is saved.
enum class TSituation {
    FolderReadOnly,  // the file in it writable
    TableIsFolder,
    FileSizeLimit,        // the new file cannot grow to one record
    FileWriteProtected,   // mode 444 in a writable folder
    UnreadableAtStartUp,  // mode 000 when the game started
    SymbolicLink,
    FolderFlushFails,  // after the new file took the old one's place
    FilesNamedLikeTemporaries,
};

// ---------------------------------------------------------------------------------------------
// The record

TEST(HiScoreRecord, WritesEachRankAtItsOffsets) {
    THiScoreTable t;
    // The scores take in both ends of the 32-bit range. The smallest is written as -2147483647 - 1
    // because 2147483648 does not fit an int. They are not in falling order: writing keeps each
    // rank where it is.
    const std::array<std::int32_t, 10> scores = {0x01020304, -2, 7, 0, -2147483647 - 1, 2147483647, 1, 2, 3, 4};
    for (std::size_t i = 0; i < 10; ++i) {
        t.Stamps[i].Assign("S" + std::to_string(i + 1));
        t.Names[i].Assign(std::string(i + 1, static_cast<char>('a' + i)));
        t.Scores[i] = scores[i];
    }
    t.Names[9].Assign("\xC6r\xF8");  // code page bytes go out untouched

    const auto out = t.ToBytes();
    const TBytes bytes(out.begin(), out.end());
    TRows expected;
    for (std::size_t i = 0; i < 10; ++i)
        expected[i] = {"S" + std::to_string(i + 1), std::string(i + 1, static_cast<char>('a' + i)), scores[i]};
    expected[9].Name = "\xC6r\xF8";
    EXPECT_EQ(ParseRecord(bytes), expected);

    // Byte order spelled out: little-endian, two's complement.
    EXPECT_EQ(TBytes(bytes.begin() + 340, bytes.begin() + 348), (TBytes{4, 3, 2, 1, 0xFE, 0xFF, 0xFF, 0xFF}));
    // Offset 356 is 340 + 4 * 4, the score of rank 5. The smallest value, 0x80000000, has its only
    // set bit in the last byte.
    EXPECT_EQ(TBytes(bytes.begin() + 356, bytes.begin() + 360), (TBytes{0, 0, 0, 0x80}));
    // Unused slots of a fresh table are zero.
    EXPECT_EQ(bytes[StampAt(1) + 3], 0);
    // The last byte of the last name slot; the name there reaches only as far as its tenth byte.
    EXPECT_EQ(bytes[NameAt(10) + 20], 0);
}

TEST(HiScoreRecord, ReadsAHandBuiltRecord) {
    TRows rows = Ladder();
    // A name that fills its slot leaves no room for a terminator, so only the length byte can say
    // where it ends. The rows are also out of order by now, and reading must not sort them.
    rows[4] = {"12/31/1999", std::string(20, 'N'), -5};
    rows[6] = {"", "", 0};
    // The vector built here lives until the end of this statement, which is long enough for the
    // span that FromBytes reads.
    const THiScoreTable t = THiScoreTable::FromBytes(std::span<const std::uint8_t, 380>(BuildRecord(rows).data(), 380));
    EXPECT_EQ(RowsOf(t), rows);
}

// Bytes after a string's length are carried through reading and writing as they are.
TEST(HiScoreRecord, KeepsEveryByteOfAValidRecord) {
    // A fixed seed gives the same 50 records in every run, so a failing trial number can be
    // repeated.
    std::mt19937 random(7);
    for (int trial = 0; trial < 50; ++trial) {
        TBytes bytes(380);
        for (auto& b : bytes)
            b = static_cast<std::uint8_t>(random());
        for (int rank = 1; rank <= 10; ++rank) {
            // Only the length bytes are held to their range, 0 to 12 here and 0 to 20 below. A
            // larger one would be cut on reading and would not come back as it was.
            bytes[StampAt(rank)] = static_cast<std::uint8_t>(random() % 13);
            bytes[NameAt(rank)] = static_cast<std::uint8_t>(random() % 21);
        }
        const auto back = THiScoreTable::FromBytes(std::span<const std::uint8_t, 380>(bytes.data(), 380)).ToBytes();
        ASSERT_EQ(TBytes(back.begin(), back.end()), bytes) << "trial " << trial;
    }
}

TEST(HiScoreRecord, OverLongLengthsAreReadAsTheSlotSize) {
    TBytes bytes = BuildRecord(Ladder());
    // Each slot gets a length just over the limit or far beyond it: 13 and 255 for stamps, 21 and
    // 200 for names.
    const struct {
        std::size_t At;
        std::uint8_t Length;
        std::size_t Expected;
    } cases[] = {{StampAt(1), 13, 12}, {StampAt(2), 255, 12}, {NameAt(3), 21, 20}, {NameAt(4), 200, 20}};
    for (const auto& c : cases) {
        bytes[c.At] = c.Length;
        // Fills exactly the characters of the slot, starting after the length byte, so the next
        // slot keeps its own content.
        std::fill_n(bytes.begin() + static_cast<long>(c.At + 1), c.Expected, 'x');
    }
    const THiScoreTable t = THiScoreTable::FromBytes(std::span<const std::uint8_t, 380>(bytes.data(), 380));
    EXPECT_EQ(t.Stamps[0].Bytes(), std::string(12, 'x'));
    EXPECT_EQ(t.Stamps[1].Bytes(), std::string(12, 'x'));
    EXPECT_EQ(t.Names[2].Bytes(), std::string(20, 'x'));
    EXPECT_EQ(t.Names[3].Bytes(), std::string(20, 'x'));
    // The neighbouring slots are not disturbed by the long lengths.
    EXPECT_EQ(t.Stamps[2].Bytes(), "1/3/99");
    EXPECT_EQ(t.Names[4].Bytes(), "P5");
}

// ---------------------------------------------------------------------------------------------
// Ranks

TEST(HiScoreRank, FirstRankWithALowerScore) {
    THiScoreTable empty;
    THiScoreTable ladder =
        THiScoreTable::FromBytes(std::span<const std::uint8_t, 380>(BuildRecord(Ladder()).data(), 380));
    // An equal score goes below the one already there: 100 gets rank 2, and 10 gets none because
    // the last entry is 10 too. An empty table holds zeros, so a score has to be above 0 to get
    // in. Rank 0 means it does not qualify.
    const struct {
        const THiScoreTable& Table;
        int Score;
        int Rank;
    } cases[] = {
        {empty, 10, 1},  {empty, 0, 0},    {empty, -1, 0},   {ladder, 101, 1}, {ladder, 100, 2},
        {ladder, 90, 3}, {ladder, 15, 10}, {ladder, 11, 10}, {ladder, 10, 0},  {ladder, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.Table.RankFor(c.Score), c.Rank) << "score " << c.Score;
        EXPECT_EQ(c.Table.Qualifies(c.Score), c.Rank != 0) << "score " << c.Score;
    }
}

// ---------------------------------------------------------------------------------------------
// Loading

TEST(HiScoreLoad, FromTheFileAsItStands) {
    const TBytes record = BuildRecord(Ladder());
    TBytes longer = record;
    longer.resize(400, 0xEE);
    TBytes overLong = record;
    overLong[NameAt(1)] = 99;

    // Expected rows given as {} are ten empty ones. A file below 380 bytes reads as an empty
    // table, and a longer one is read by its first 380 bytes. A missing file is created with size
    // 0.
    const struct {
        const char* Case;
        std::optional<TBytes> File;  // none: no file at all
        TRows Expected;
        std::size_t SizeAfter;
    } cases[] = {
        {"missing", std::nullopt, {}, 0},
        {"empty", TBytes{}, {}, 0},
        {"one byte short", TBytes(record.begin(), record.end() - 1), {}, 379},
        {"exact", record, Ladder(), 380},
        {"longer", longer, Ladder(), 400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        TTempDir dir;
        if (c.File) WriteFile(TablePath(dir), *c.File);
        const THiScoreTable t = LoadHiScoreFile(dir.Path());
        EXPECT_EQ(RowsOf(t), c.Expected);
        ASSERT_TRUE(fs::is_regular_file(TablePath(dir)));
        EXPECT_EQ(fs::file_size(TablePath(dir)), c.SizeAfter);
        if (c.File) {
            // Whatever was in the file, loading it must not write to it, not even to cut a longer
            // one.
            EXPECT_EQ(ReadFile(TablePath(dir)), *c.File) << "loading changed the file";
        }
    }

    TTempDir dir;
    WriteFile(TablePath(dir), overLong);
    const THiScoreTable t = LoadHiScoreFile(dir.Path());
    EXPECT_EQ(t.Names[0].Length, 20);
    // The length 99 is read as 20. The slot held P1 and zeros, so the name is now those two
    // characters and 18 zero bytes.
    EXPECT_EQ(t.Names[0].Bytes(), std::string("P1") + std::string(18, '\0'));
}

TEST(HiScoreLoad, AFolderNamedLikeTheTableIsAnErrorAndStaysAsItIs) {
    TTempDir dir;
    fs::create_directory(TablePath(dir));
    // A file inside the folder shows whether the folder was removed or replaced on the way.
    WriteFile(TablePath(dir) / "keep", {1, 2, 3});
    // Written out with try and catch because the text of the exception is checked, not only its
    // type.
    try {
        LoadHiScoreFile(dir.Path());
        FAIL() << "loading succeeded";
    } catch (const EInOutError& e) {
        EXPECT_STREQ(e.what(), "File access denied");
    }
    EXPECT_TRUE(fs::is_directory(TablePath(dir)));
    EXPECT_EQ(ReadFile(TablePath(dir) / "keep"), (TBytes{1, 2, 3}));
}

TEST(HiScoreLoad, FailuresNameTheirCause) {
    TTempDir dir;
    fs::create_directory(dir.Path() / "plain");
    // The path of this file is used below as if it were a folder, so the loader looks for a table
    // inside a plain file.
    WriteFile(dir.Path() / "plain" / "HiScore.tab", BuildRecord(Ladder()));

    // Three causes have a message in words or a number: 300 characters are more than a file name
    // can have on the usual Linux file systems, and 20 is ENOTDIR there, which has no wording of
    // its own and shows as a number.
    const struct {
        const char* Case;
        fs::path Folder;
        const char* Message;
    } cases[] = {
        {"no such folder", dir.Path() / "missing", "File not found"},
        {"folder name too long", dir.Path() / std::string(300, 'x'), "Invalid filename"},
        {"a file where the folder should be", dir.Path() / "plain" / "HiScore.tab", "I/O error 20"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        try {
            LoadHiScoreFile(c.Folder);
            // ADD_FAILURE notes the failure and goes on, so the remaining cases still run; FAIL
            // would leave the test.
            ADD_FAILURE() << "loading succeeded";
        } catch (const EInOutError& e) {
            EXPECT_STREQ(e.what(), c.Message);
        }
    }
}

TEST(HiScoreLoad, AnUnreadableFileIsAccessDenied) {
    TTempDir dir;
    // Mode 000 stops only a user without root's rights, so the body runs as another user.
    test::AsUnprivilegedUser(dir.Path(), [&] {
        WriteFile(TablePath(dir), BuildRecord(Ladder()));
        chmod(TablePath(dir).c_str(), 0);
        try {
            LoadHiScoreFile(dir.Path());
            ADD_FAILURE() << "loading succeeded";
        } catch (const EInOutError& e) {
            EXPECT_STREQ(e.what(), "File access denied");
            // The system's error number is kept beside the wording.
            EXPECT_EQ(e.ErrorCode, EACCES);
        }
    });
}

// ---------------------------------------------------------------------------------------------
// Saving

TEST(HiScoreSave, ReplacesTheFileWithExactlyOneRecord) {
    TTempDir dir;
    TBytes old = BuildRecord({});
    // The old table is all zeros and the new one is not, so bytes left over from either the old
    // record or its tail would show.
    old.resize(400, 0xEE);  // a longer file is cut to one record
    WriteFile(TablePath(dir), old);

    const THiScoreTable t =
        THiScoreTable::FromBytes(std::span<const std::uint8_t, 380>(BuildRecord(Ladder()).data(), 380));
    SaveHiScoreFile(t, dir.Path());

    EXPECT_EQ(ReadFile(TablePath(dir)), BuildRecord(Ladder()));
    EXPECT_EQ(Listing(dir.Path()), std::vector<std::string>{"HiScore.tab"});
    EXPECT_EQ(RowsOf(LoadHiScoreFile(dir.Path())), Ladder());
}

TEST(HiScoreSave, CreatesTheFileWhenThereIsNone) {
    TTempDir dir;
    SaveHiScoreFile(THiScoreTable{}, dir.Path());
    // An empty table is saved as a full record of zeros, unlike the empty file that loading
    // creates.
    EXPECT_EQ(ReadFile(TablePath(dir)), TBytes(380, 0));
}

// ---------------------------------------------------------------------------------------------
// Start-up and the name prompt, through the game

std::unique_ptr<THeadlessGame> StartIn(const fs::path& folder) {
    // Starts the whole game on the given folder, which reads the table there. The game is handed
    // back by pointer, so two can run side by side on one folder.
    THeadlessOptions options;
    options.WorkingDirectory = folder;
    return std::make_unique<THeadlessGame>(options);
}

// The window records each box it was asked to show. The tests pick out "error" for messages and
// "input" for the name prompt.
std::vector<THeadlessWindow::TBox> BoxesOfKind(const THeadlessWindow& window, const std::string& kind) {
    std::vector<THeadlessWindow::TBox> boxes;
    for (const auto& box : window.Boxes)
        if (box.Kind == kind) boxes.push_back(box);
    return boxes;
}

// Today as the stamp holds it; both sides of a midnight are accepted.
std::vector<std::string> TodaysStamps() {
    std::vector<std::string> stamps;
    // The game may take its stamp just before midnight and the test look just after, so
    // yesterday's date is accepted too.
    for (int dayOffset : {0, -1}) {
        const time_t t = time(nullptr) + dayOffset * 86400;
        tm local{};
        localtime_r(&t, &local);
        char text[128];
        // The date is formatted as the locale writes it and cut to the 12 characters a stamp slot
        // holds.
        stamps.push_back(std::string(text, strftime(text, sizeof text, "%x", &local)).substr(0, 12));
    }
    return stamps;
}

TEST(HiScoreStartUp, AMissingFileIsCreatedEmpty) {
    TTempDir dir;
    auto game = StartIn(dir.Path());
    EXPECT_TRUE(game->Window.Boxes.empty());
    ASSERT_TRUE(fs::is_regular_file(TablePath(dir)));
    // Only an empty file is made at start-up; a full record is written at the first save.
    EXPECT_EQ(fs::file_size(TablePath(dir)), 0u);
    EXPECT_EQ(RowsOf(game->F().HiScore), TRows{});
}

TEST(HiScoreStartUp, AFolderNamedLikeTheTableIsReportedAndTheGameStarts) {
    TTempDir dir;
    fs::create_directory(TablePath(dir));
    WriteFile(TablePath(dir) / "keep", {1, 2, 3});
    auto game = StartIn(dir.Path());

    const auto errors = BoxesOfKind(game->Window, "error");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].Caption, "Velkaron1");
    EXPECT_EQ(errors[0].Text, "File access denied");
    // After the error the game has an empty table, stands on the title screen and its timer runs.
    EXPECT_EQ(RowsOf(game->F().HiScore), TRows{});
    EXPECT_EQ(game->F().Screen, TScreen::Title);
    EXPECT_TRUE(game->F().DXTimer.Enabled());
    EXPECT_EQ(ReadFile(TablePath(dir) / "keep"), (TBytes{1, 2, 3}));
}

TEST(HiScoreEntry, TheNameAsTyped) {
    // The typed text is UTF-8 and is stored as Windows-1252. The two bytes C3 AB become the single
    // byte EB, and each of the six Cyrillic letters, which the code page lacks, becomes one
    // question mark. Cancel and an empty answer both store an empty name, and the entry is kept
    // all the same.
    const struct {
        const char* Case;
        std::optional<std::string> Answer;  // none: Cancel
        std::string Stored;                 // Windows-1252
    } cases[] = {
        {"cancel", std::nullopt, ""},
        {"ok with nothing typed", "", ""},
        {"thirty characters", "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234", "ABCDEFGHIJKLMNOPQRST"},
        {"Latin letters beyond ASCII", "Zo\xC3\xAB \xC3\x86r\xC3\xB8", "Zo\xEB \xC6r\xF8"},
        {"Cyrillic", "\xD0\x96\xD0\xB0\xD0\xBA\xD0\xBB\xD0\xB8\xD0\xBD", "??????"},
        // Cut by characters, not by the bytes of the typed text.
        {"thirty accented letters",
         [] {
             std::string s;
             for (int i = 0; i < 30; ++i)
                 s += "\xC3\xA9";
             return s;
         }(),
         std::string(20, '\xE9')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        TTempDir dir;
        auto game = StartIn(dir.Path());
        TMainForm& form = game->F();
        // Any score above 0 beats the empty table, so the entry goes to rank 1.
        form.Score = 10;
        // The answer has to be queued first, because EnterHiScore asks for the name before it
        // returns.
        game->Window.Answers.push_back(c.Answer);
        form.EnterHiScore();

        const auto prompts = BoxesOfKind(game->Window, "input");
        ASSERT_EQ(prompts.size(), 1u);
        EXPECT_EQ(prompts[0].Caption, "-=HighScore=-");
        EXPECT_EQ(prompts[0].Text, "Enter Your Name");
        EXPECT_TRUE(BoxesOfKind(game->Window, "error").empty());
        EXPECT_TRUE(form.DXTimer.Enabled());

        TRows expected;
        // The stamp is taken from the table itself and checked against today's date separately, so
        // a change of day during the test cannot upset the row comparison.
        expected[0] = {form.HiScore.Stamps[0].Bytes(), c.Stored, 10};
        EXPECT_EQ(RowsOf(form.HiScore), expected);
        EXPECT_THAT(TodaysStamps(), testing::Contains(expected[0].Stamp));
        const TBytes file = ReadFile(TablePath(dir));
        ASSERT_EQ(file.size(), 380u);
        // The file must hold the same entry as the table in memory, with all other rows empty.
        EXPECT_EQ(ParseRecord(file), expected);
    }
}

TEST(HiScoreEntry, GoesInAtItsRank) {
    // Returns a copy of the rows with the given ranks replaced. Ranks count from 1 here, while the
    // array counts from 0.
    const auto with = [](TRows rows, std::initializer_list<std::pair<int, TRow>> changes) {
        for (const auto& [rank, row] : changes)
            rows[static_cast<std::size_t>(rank - 1)] = row;
        return rows;
    };
    const TRows ladder = Ladder();
    // A short name for the old rows: L[2] is the entry that had rank 3 before the insertion, so
    // {4, L[2]} says it moved down one place.
    const auto& L = ladder;
    const TRow entry{"", "New", 0};
    const struct {
        int Score;
        TRows Expected;  // the new entry's stamp and score are filled in below
    } cases[] = {
        // Below the stored 90; ranks 3..9 move down, the old 10 is lost.
        {90, with(L, {{3, entry}, {4, L[2]}, {5, L[3]}, {6, L[4]}, {7, L[5]}, {8, L[6]}, {9, L[7]}, {10, L[8]}})},
        {15, with(L, {{10, entry}})},
        {101, with(L, {{1, entry},
                       {2, L[0]},
                       {3, L[1]},
                       {4, L[2]},
                       {5, L[3]},
                       {6, L[4]},
                       {7, L[5]},
                       {8, L[6]},
                       {9, L[7]},
                       {10, L[8]}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Score);
        TTempDir dir;
        WriteFile(TablePath(dir), BuildRecord(ladder));
        auto game = StartIn(dir.Path());
        TMainForm& form = game->F();
        form.Score = c.Score;
        game->Window.Answers.push_back("New");
        form.EnterHiScore();

        TRows expected = c.Expected;
        for (std::size_t i = 0; i < 10; ++i) {
            // Only the new row is filled in from the running game; the moved rows must match with
            // their old stamps and scores.
            if (expected[i].Name != "New") continue;
            EXPECT_THAT(TodaysStamps(), testing::Contains(form.HiScore.Stamps[i].Bytes()));
            expected[i] = {form.HiScore.Stamps[i].Bytes(), "New", c.Score};
        }
        EXPECT_EQ(RowsOf(form.HiScore), expected);
        EXPECT_EQ(ParseRecord(ReadFile(TablePath(dir))), expected);
    }
}

// A slot keeps the bytes beyond its string when a shorter one moves in, as the file always had it.
TEST(HiScoreEntry, MovingKeepsEachSlotsOwnTail) {
    TTempDir dir;
    TRows rows = Ladder();
    // The two neighbouring names differ in length, so each move leaves a visible rest in the slot
    // below.
    rows[1].Name = "Bo";
    rows[2].Name = "Alexandra Longname";
    WriteFile(TablePath(dir), BuildRecord(rows));
    auto game = StartIn(dir.Path());
    game->F().Score = 95;  // rank 2
    game->Window.Answers.push_back("Z");
    game->F().EnterHiScore();

    const TBytes file = ReadFile(TablePath(dir));
    // The whole 21-byte slot, length byte included, not just the counted characters.
    const auto slot = [&](int rank) { return std::string(reinterpret_cast<const char*>(&file[NameAt(rank)]), 21); };
    // Z is written over Bo: the length becomes 1 and the old o stays behind it.
    EXPECT_EQ(slot(2), std::string("\x01Zo") + std::string(18, '\0'));
    // Bo moves onto Alexandra Longname and covers its first two letters only. The literal is split
    // after \x02 because the B that follows would be read as another hex digit.
    EXPECT_EQ(slot(3), std::string("\x02"
                                   "Boexandra Longname") +
                           std::string(2, '\0'));
    // The long name has 18 characters, 0x12, and moves into the slot that held P4, whose last two
    // bytes are still zero.
    EXPECT_EQ(slot(4), std::string("\x12"
                                   "Alexandra Longname") +
                           std::string(2, '\0'));
}

// The game stands still while the name is asked; the stamp and score are in place already.
TEST(HiScoreEntry, TheFramesStopWhileTheNameIsAsked) {
    // Runs a hook at the moment the prompt opens, then leaves the answer to the ordinary headless
    // window.
    class TWatchingWindow : public THeadlessWindow {
    public:
        std::function<void()> OnPrompt;
        std::string InputBox(const std::string& caption, const std::string& prompt, const std::string& defaultText,
                             int maxLength) override {
            if (OnPrompt) OnPrompt();
            return THeadlessWindow::InputBox(caption, prompt, defaultText, maxLength);
        }
    };
    TTempDir dir;
    // The parts are put together by hand here so that the form gets the watching window. They are
    // declared before the form, so the form is destroyed first, while everything it was given
    // still exists.
    TManualClock clock;
    THeadlessDisplay display;
    THeadlessInput input;
    THeadlessSound sound;
    TWatchingWindow window;
    TApplication application;
    application.Title = "Velkaron1";
    application.Window = &window;
    TMainForm form(application, TPlatform{clock, display, input, sound, window, dir.Path(), 1u});
    form.Show();
    // The timer must be running beforehand, or finding it stopped during the prompt would prove
    // nothing.
    ASSERT_TRUE(form.DXTimer.Enabled());

    // Empty until the hook runs, which tells a prompt that never opened apart from a timer that
    // was stopped.
    std::optional<bool> timerDuringPrompt;
    TRow rowDuringPrompt;
    window.OnPrompt = [&] {
        timerDuringPrompt = form.DXTimer.Enabled();
        // Copied while the prompt is open, because the row may have changed by the time
        // EnterHiScore returns.
        rowDuringPrompt = {form.HiScore.Stamps[0].Bytes(), form.HiScore.Names[0].Bytes(), form.HiScore.Scores[0]};
    };
    form.Score = 42;
    form.EnterHiScore();

    ASSERT_TRUE(timerDuringPrompt);
    EXPECT_FALSE(*timerDuringPrompt);
    EXPECT_THAT(TodaysStamps(), testing::Contains(rowDuringPrompt.Stamp));
    EXPECT_EQ(rowDuringPrompt.Score, 42);
    EXPECT_TRUE(form.DXTimer.Enabled());
}

struct TSaveCase {
    TSituation Situation;
    const char* Name;
    const char* Error;    // the error box the save shows; nullptr: the entry is saved
    bool LaterSaveWorks;  // once the cause is gone, for a failed save
};

// GoogleTest finds this by the argument's type and prints the case by name instead of dumping its
// bytes.
void PrintTo(const TSaveCase& c, std::ostream* out) {
    *out << c.Name;
}

class HiScoreEntrySave : public testing::TestWithParam<TSaveCase> {};

// The entry is saved, or the error is shown, the file stays as it was, the game goes on and the
// entry is kept in memory until a save works. As a player would, the game runs as an unprivileged
// user: root passes every permission check.
TEST_P(HiScoreEntrySave, SavedOrShownAndKept) {
    const TSaveCase& c = GetParam();
    TTempDir dir;
    test::AsUnprivilegedUser(dir.Path(), [&] {
        const fs::path table = TablePath(dir);
        const TBytes before = BuildRecord(Ladder());
        // The file whose content must survive. It differs from the table's path when that path is
        // a folder or a link.
        fs::path holder = table;  // where the scores are
        switch (c.Situation) {
            case TSituation::TableIsFolder:
                fs::create_directory(table);
                holder = table / "keep";
                WriteFile(holder, {1, 2, 3});
                break;
            case TSituation::FileWriteProtected:
            case TSituation::UnreadableAtStartUp:
                WriteFile(table, before);
                chmod(table.c_str(), c.Situation == TSituation::FileWriteProtected ? 0444 : 0);
                break;
            case TSituation::SymbolicLink:
                fs::create_directory(dir.Path() / "real");
                holder = dir.Path() / "real" / "scores";
                WriteFile(holder, before);
                // A relative target is looked up from the folder the link lies in, so it leads to
                // the file just written.
                fs::create_symlink("real/scores", table);
                break;
            // Files that only look like temporaries belong to someone else; the listing compared
            // after the save shows that they are still there.
            case TSituation::FilesNamedLikeTemporaries:
                WriteFile(table, before);
                WriteFile(dir.Path() / "HiScore.tab.2024.1", {7});
                WriteFile(dir.Path() / "HiScore.tab.20241231.1", {7});
                break;
            default:
                WriteFile(table, before);
        }
        const TBytes held = ReadFile(holder);
        auto game = StartIn(dir.Path());
        TMainForm& form = game->F();
        game->Window.Boxes.clear();  // what start-up could not read was reported then
        // Taken away after the start, so only the save meets the read-only folder. The table in it
        // can still be written, and the entry is expected to be saved.
        if (c.Situation == TSituation::FolderReadOnly) chmod(dir.Path().c_str(), 0555);
        // Taken after the folder is set up and the game has started, so any difference later comes
        // from the save.
        const auto listing = Listing(dir.Path());

        form.Score = 500;
        game->Window.Answers.push_back("Keeper");
        {
            // Both faults last only until the closing brace of this block: the optionals undo them
            // there, before the checks and the later save run.
            std::optional<test::TFileSizeLimit> limit;
            // 100 bytes are fewer than the 380 of a record, so the write fails part way.
            if (c.Situation == TSituation::FileSizeLimit) limit.emplace(100);
            std::optional<test::TFailingFolderSync> failingSync;
            if (c.Situation == TSituation::FolderFlushFails) failingSync.emplace();
            form.EnterHiScore();
        }
        // Gives the folder its write permission back for the later save.
        chmod(dir.Path().c_str(), 0755);

        const auto errors = BoxesOfKind(game->Window, "error");
        if (c.Error) {
            // One failed save shows one box, not one for each step that went wrong.
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_EQ(errors[0].Caption, "Velkaron1");
            EXPECT_EQ(errors[0].Text, c.Error);
        } else {
            EXPECT_TRUE(errors.empty()) << errors.front().Text;
        }
        EXPECT_TRUE(form.DXTimer.Enabled());
        const int presented = game->Display.Presented;
        game->Frames(3);
        // Three frames have to be presented after the save: an enabled timer alone would not show
        // that the game goes on.
        EXPECT_EQ(game->Display.Presented, presented + 3) << "the frames did not go on";

        // 500 is above the best stored 100, so the entry leads the table in memory whether or not
        // the file took it.
        EXPECT_EQ(form.HiScore.Names[0].Bytes(), "Keeper");
        EXPECT_EQ(form.HiScore.Scores[0], 500);
        EXPECT_EQ(Listing(dir.Path()), listing);
        if (c.Situation == TSituation::SymbolicLink) {
            // The save has to write to the file behind the link and not put a new file in the
            // link's place.
            EXPECT_TRUE(fs::is_symlink(table));
        }
        const auto record = form.HiScore.ToBytes();
        if (!c.Error) {
            EXPECT_EQ(ReadFile(holder), TBytes(record.begin(), record.end()));
            // Leaves the function passed to AsUnprivilegedUser: the saved cases end here, and the
            // rest is for failed saves.
            return;
        }
        EXPECT_EQ(ReadFile(holder), held);

        // The cause goes away; the next save that works writes the kept entry too.
        if (c.Situation == TSituation::TableIsFolder) fs::remove_all(table);
        // Undoes the modes 444 and 000. After the folder was removed there is nothing at this path
        // to change.
        chmod(table.c_str(), 0644);
        // 300 lies between the kept 500 and the old best of 100, so it must come second.
        form.Score = 300;
        game->Window.Answers.push_back("Second");
        form.EnterHiScore();
        if (c.LaterSaveWorks) {
            // Both names have to be in the file, although only the second was entered during this
            // save.
            const TRows file = ParseRecord(ReadFile(table));
            EXPECT_EQ(file[0].Name, "Keeper");
            EXPECT_EQ(file[1].Name, "Second");
            EXPECT_EQ(RowsOf(form.HiScore), file);
        } else {
            // A file that was never read holds scores the table lacks: it is never replaced.
            EXPECT_EQ(BoxesOfKind(game->Window, "error").size(), 2u);
            // The chmod above made the file readable, so its old content can be compared. Being
            // readable again does not make up for not having been read at the start.
            EXPECT_EQ(ReadFile(table), before);
        }
    });
}

// Error 27 is EFBIG on Linux, a write beyond the file size limit. Where no error is expected,
// LaterSaveWorks is not looked at, because the test returns before it. For the file unreadable at
// the start, false is a real expectation: the second save must fail too. The last argument names
// each case in the test output.
INSTANTIATE_TEST_SUITE_P(
    Each, HiScoreEntrySave,
    testing::Values(TSaveCase{TSituation::FolderReadOnly, "FolderReadOnly", nullptr, false},
                    TSaveCase{TSituation::TableIsFolder, "TableIsFolder", "File access denied", true},
                    TSaveCase{TSituation::FileSizeLimit, "FileSizeLimit", "I/O error 27", true},
                    TSaveCase{TSituation::FileWriteProtected, "FileWriteProtected", "File access denied", true},
                    TSaveCase{TSituation::UnreadableAtStartUp, "UnreadableAtStartUp", "File access denied", false},
                    TSaveCase{TSituation::SymbolicLink, "SymbolicLink", nullptr, false},
                    TSaveCase{TSituation::FolderFlushFails, "FolderFlushFails", nullptr, false},
                    TSaveCase{TSituation::FilesNamedLikeTemporaries, "FilesNamedLikeTemporaries", nullptr, false}),
    [](const testing::TestParamInfo<TSaveCase>& info) { return std::string(info.param.Name); });

// ---------------------------------------------------------------------------------------------
// Two copies of the game saving into one folder

THiScoreTable TableOf(const TRows& rows) {
    // Kept in a variable so that the bytes still exist while the span is read.
    const TBytes bytes = BuildRecord(rows);
    return THiScoreTable::FromBytes(std::span<const std::uint8_t, 380>(bytes.data(), 380));
}

TEST(HiScoreMerge, KeepsEveryEntryOnceInTheTablesOrder) {
    const TRows ladder = Ladder();
    // Starts from the ladder and inserts the entries one after the other, so each rank refers to
    // the table as the earlier insertions left it.
    const auto with = [&](std::initializer_list<std::pair<int, TRow>> entries) {
        THiScoreTable t = TableOf(ladder);
        for (const auto& [rank, row] : entries)
            t.InsertAt(rank, row.Stamp, row.Name, row.Score);
        return t;
    };
    // The two entries of 95 share date and score and differ by name alone, so they count as
    // different entries. The one of 5 is inserted at rank 1 in the last case, above 100; the merge
    // still has to put P1 first, because the score decides the order.
    const TRow ace{"2/1/99", "Ace", 95}, bee{"2/1/99", "Bee", 95}, low{"2/1/99", "Low", 5};
    const struct {
        const char* Case;
        THiScoreTable OnDisk, Held;
        std::vector<std::string> Names;  // rank 1 first, as many as the case looks at
    } cases[] = {
        {"the same table", TableOf(ladder), TableOf(ladder), {"P1", "P2", "P3", "P4", "P5", "P6", "P7", "P8", "P9", "P10"}},
        {"the other copy's entry and ours, equal scores: the one on the disk first",
         with({{2, bee}}), with({{2, ace}}), {"P1", "Bee", "Ace", "P2", "P3", "P4", "P5", "P6", "P7", "P8"}},
        {"an entry both hold counts once", with({{2, ace}}), with({{2, ace}}), {"P1", "Ace", "P2", "P3"}},
        {"the same entry twice on one side stays twice", with({{2, ace}}), with({{2, ace}, {3, ace}}),
         {"P1", "Ace", "Ace", "P2", "P3"}},
        {"an entry below the ten best drops out", TableOf(ladder), [&] {
             THiScoreTable t = TableOf(ladder);
             // The held table's last entry is turned into one with score 0. P10 with its 10 is
             // still on the disk and keeps the tenth place.
             t.Scores[9] = 0;
             t.Names[9].Assign("Low");
             return t;
         }(), {"P1", "P2", "P3", "P4", "P5", "P6", "P7", "P8", "P9", "P10"}},
        {"an empty table takes the held entries", THiScoreTable{}, with({{1, low}}), {"P1", "P2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        // The expected counts follow the side that has an entry more often: once and once gives
        // one, once and twice gives two.
        const TRows merged = RowsOf(MergeTables(c.OnDisk, c.Held));
        for (std::size_t i = 0; i < c.Names.size(); ++i)
            EXPECT_EQ(merged[i].Name, c.Names[i]) << "rank " << i + 1;
        // A case may list only its first few names, but the falling order is checked over all ten
        // ranks.
        for (std::size_t i = 1; i < 10; ++i)
            EXPECT_GE(merged[i - 1].Score, merged[i].Score);
    }
}

// A single copy of the game writes exactly the bytes it always has, each slot's tail included.
TEST(HiScoreMerge, ASingleWritersTableComesOutByteForByte) {
    std::mt19937 random(7);
    TBytes bytes = BuildRecord(Ladder());
    // Stopping at 340 leaves the scores in order. In the stamps, each slot's offsets 0 to 4 are
    // spared, so their length bytes stay valid.
    for (std::size_t i = 0; i < 340; ++i)
        if (i % 13 > 4) bytes[i] = static_cast<std::uint8_t>(random());  // junk beyond the counted characters
    // The step of 13 does not fit the 21-byte name slots, so junk can land on their length bytes:
    // rank 2's is at 151, and 151 % 13 = 8. Setting them to 2 makes the names valid again.
    for (int rank = 1; rank <= 10; ++rank)
        bytes[NameAt(rank)] = 2;
    const THiScoreTable onDisk = THiScoreTable::FromBytes(std::span<const std::uint8_t, 380>(bytes.data(), 380));
    for (int rank = 1; rank <= 10; ++rank) {
        SCOPED_TRACE(rank);
        THiScoreTable held = onDisk;
        // The score always fits the rank it is inserted at: rank 1 gets 105, above 100, and rank
        // 10 gets 15, between 20 and 10.
        held.InsertAt(rank, "3/3/99", "New", 115 - 10 * rank);
        // Compared as bytes, because two tables with equal strings can still differ in the tails
        // of their slots.
        EXPECT_EQ(MergeTables(onDisk, held).ToBytes(), held.ToBytes());
    }
}

// The case players met: game A started, a second copy saved "Bee", then A saved "Ace".
TEST(HiScoreTwoCopies, BothEntriesAreKeptAndShown) {
    TTempDir dir;
    WriteFile(TablePath(dir), BuildRecord(Ladder()));
    // Both games read the table before either saves, so neither has the other's entry in memory.
    auto a = StartIn(dir.Path());
    auto b = StartIn(dir.Path());

    b->F().Score = 165;
    b->Window.Answers.push_back("Bee");
    b->F().EnterHiScore();
    // Game A saves last, from a table that does not know Bee; the entry can only survive if the
    // save takes in what is on the disk.
    a->F().Score = 700;
    a->Window.Answers.push_back("Ace");
    a->F().EnterHiScore();

    EXPECT_TRUE(BoxesOfKind(a->Window, "error").empty());
    const TRows file = ParseRecord(ReadFile(TablePath(dir)));
    EXPECT_EQ(file[0].Name, "Ace");
    EXPECT_EQ(file[1].Name, "Bee");
    EXPECT_EQ(file[2].Name, "P1");
    // Two new entries on top push the old ranks 9 and 10 out of the table.
    EXPECT_EQ(file[9].Name, "P8");
    EXPECT_EQ(RowsOf(a->F().HiScore), file) << "the game shows what it saved";
}

// Two processes each save five entries as fast as they can, each from the table it last saved:
// without the lock, one writes back a table read before the other's save.
TEST(HiScoreTwoCopies, ConcurrentSavesLoseNothing) {
    TTempDir dir;
    WriteFile(TablePath(dir), BuildRecord(TRows{}));
    std::vector<pid_t> children;
    for (const char* who : {"A", "B"}) {
        // Separate processes share only the file, as two running copies of the game would.
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            int failed = 0;
            // No exception may leave this block: the child would carry on as a second run of the
            // test program. A failure is passed on as the exit status.
            try {
                THiScoreFile file;
                THiScoreTable table = file.Load(dir.Path());
                for (int i = 1; i <= 5; ++i) {
                    // The first process enters 100 to 500 and the second 150 to 550. All ten
                    // scores differ, so the final order is the same however the saves interleave.
                    const int score = who[0] == 'A' ? 100 * i : 100 * i + 50;
                    table.InsertAt(table.RankFor(score), "4/4/99", who + std::to_string(i), score);
                    // Save hands back the table as written, with the other process's entries in
                    // it; the next rank has to be found in that one.
                    table = file.Save(table);
                }
            } catch (...) {
                failed = 1;
            }
            // Ends the child without running destructors or exit handlers, which would otherwise
            // act on things the parent is still using.
            _exit(failed);
        }
        children.push_back(pid);
    }
    for (const pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        // The exit status has a meaning only if the child ended by itself, so that is tested
        // first.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    std::vector<std::string> names;
    for (const TRow& row : ParseRecord(ReadFile(TablePath(dir))))
        names.push_back(row.Name);
    // Ten entries fill the ten ranks exactly, from 550 down to 100, so a single lost update leaves
    // a gap.
    EXPECT_EQ(names, (std::vector<std::string>{"B5", "A5", "B4", "A4", "B3", "A3", "B2", "A2", "B1", "A1"}));
}

// ---------------------------------------------------------------------------------------------
// A file too short to be a table

TEST(HiScoreShortFile, IsReportedAndSetAsideAtTheFirstSave) {
    const TBytes record = BuildRecord(Ladder());
    const TBytes cut(record.begin(), record.end() - 1);
    // The short file is met either at the start or only at the save, after a good table was read.
    for (const bool cutWhilePlaying : {false, true}) {
        SCOPED_TRACE(cutWhilePlaying ? "cut while the game ran" : "cut before the game started");
        TTempDir dir;
        WriteFile(TablePath(dir), cutWhilePlaying ? record : cut);
        WriteFile(dir.Path() / "HiScore.tab.unread", {1});  // an older one is never overwritten

        // The notice about the short file is printed while the game starts, so capturing has to
        // begin before that.
        testing::internal::CaptureStderr();
        auto game = StartIn(dir.Path());
        const std::string said = testing::internal::GetCapturedStderr();
        TMainForm& form = game->F();
        EXPECT_TRUE(game->Window.Boxes.empty());
        if (!cutWhilePlaying) {
            EXPECT_THAT(said, testing::HasSubstr("HiScore.tab is 379 bytes"));
            EXPECT_THAT(said, testing::HasSubstr("HiScore.tab.unread-2"));
            EXPECT_EQ(RowsOf(form.HiScore), TRows{});
        } else {
            // The file shrinks behind the running game, which still has the full ladder in memory.
            WriteFile(TablePath(dir), cut);
        }

        form.Score = 50;
        game->Window.Answers.push_back("New");
        form.EnterHiScore();
        const auto boxes = BoxesOfKind(game->Window, "error");
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_THAT(boxes[0].Text, testing::HasSubstr("kept as HiScore.tab.unread-2"));
        // The short file is kept byte for byte. It gets the name with -2 because the plain one is
        // taken.
        EXPECT_EQ(ReadFile(dir.Path() / "HiScore.tab.unread-2"), cut);
        EXPECT_EQ(ReadFile(dir.Path() / "HiScore.tab.unread"), TBytes{1});
        // The new table is a whole record again and equal to the one in memory.
        EXPECT_EQ(ParseRecord(ReadFile(TablePath(dir))), RowsOf(form.HiScore));
        // With the ladder in memory, 50 goes below the stored 50 of rank 6, which makes it rank 7,
        // index 6. With nothing read it is the first entry, index 0.
        EXPECT_EQ(form.HiScore.Names[cutWhilePlaying ? 6 : 0].Bytes(), "New");

        // Said once: the next save merges with the new table as usual.
        form.Score = 60;
        game->Window.Answers.push_back("Next");
        form.EnterHiScore();
        // Still the one box from the first save; the second adds none.
        EXPECT_EQ(BoxesOfKind(game->Window, "error").size(), 1u);
        EXPECT_EQ(Listing(dir.Path()),
                  (std::vector<std::string>{"HiScore.tab", "HiScore.tab.unread", "HiScore.tab.unread-2"}));
    }
}

// ---------------------------------------------------------------------------------------------
// A whole game

// A game ends with a qualifying score: the name is asked, the file holds the entry and the
// high-score view shows it.
TEST(HiScoreScenario, AQualifyingGameEndsInTheTable) {
    TTempDir dir;
    auto game = StartIn(dir.Path());
    TMainForm& form = game->F();
    std::vector<TTextRecord> texts;
    // Collects every text the form draws, with its position, for the look at the high-score view
    // at the end.
    form.DXDraw.SetTextListener([&](const TTextRecord& text) { texts.push_back(text); });

    game->Press(vk::Enter);
    game->Frame();
    TPlayerSprite* ship = nullptr;
    // The engine holds sprites of all kinds, so the ship is found by its type.
    for (int i = 0; i < form.DXSpriteEngine.Count(); ++i)
        if (auto* p = dynamic_cast<TPlayerSprite*>(&form.DXSpriteEngine.Items(i))) ship = p;
    ASSERT_NE(ship, nullptr);

    // One more hit ends the game.
    form.Score = 70;
    form.Damage = 95;
    TMeteor& meteor = form.DXSpriteEngine.Create<TMeteor>();
    // Placed exactly on the ship, so the two collide in the next frame.
    meteor.X = ship->X;
    meteor.Y = ship->Y;
    // The name is asked within the very frame that ends the game, so the answer has to be waiting
    // already.
    game->Window.Answers.push_back("Zo\xC3\xAB");
    game->Frame();
    ASSERT_EQ(form.Screen, TScreen::GameOver);
    EXPECT_TRUE(form.DXTimer.Enabled());
    EXPECT_EQ(BoxesOfKind(game->Window, "input").size(), 1u);
    EXPECT_TRUE(BoxesOfKind(game->Window, "error").empty());

    const TRows file = ParseRecord(ReadFile(TablePath(dir)));
    EXPECT_EQ(file[0].Name, "Zo\xEB");
    // Compared with the form's score rather than with 70, so points given in the last frame cannot
    // break the check.
    EXPECT_EQ(file[0].Score, form.Score);
    EXPECT_THAT(TodaysStamps(), testing::Contains(file[0].Stamp));
    EXPECT_EQ(file[1], TRow{});

    // Cleared so that the list holds the texts of a single frame, drawn after the entry was made.
    texts.clear();
    game->Frame();
    // Finds a text by its exact position. The placeholder makes a missing text show up in the
    // failure message.
    const auto at = [&](int x, int y) {
        for (const auto& t : texts)
            if (t.X == x && t.Y == y) return t.Text;
        return std::string("(nothing)");
    };
    // The stored bytes are turned back into UTF-8 for drawing, so the name looks as it was typed.
    EXPECT_EQ(at(100, 110), "1.   " + Cp1252ToUtf8(file[0].Stamp) + "     Zo\xC3\xAB");
    EXPECT_EQ(at(500, 110), std::to_string(file[0].Score));
    // The ranks are 30 pixels apart, from 110 for the first to 380 for the tenth. An empty entry
    // still shows its number, the spacing around its empty stamp and name, and the score 0.
    EXPECT_EQ(at(100, 380), "10.        ");
    EXPECT_EQ(at(500, 380), "0");
}

}  // namespace
}  // namespace velkaron
