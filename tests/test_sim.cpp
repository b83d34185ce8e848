// The simulator's script, options and trace.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <span>
#include <sstream>
#include <streambuf>

#include "replay/ReplayFile.h"
#include "sim/Simulator.h"
#include "support/TestSupport.h"

using namespace velkaron;
using namespace velkaron::sim;

// Checks the simulator at two levels. The first tests call the script parser, the argument parser,
// the trace writer and its JSON helpers in-process. The later ones run the built program through
// the shell in a temporary directory and judge it by exit status, output and the files it leaves.
// There, status 2 stands for input it cannot use and status 1 for a run, trace or verification
// that failed.
TEST(SimScript, ParsesEveryVerbAndKeepsAnAnswerWhole) {
    const auto lines = ParseScript(
        "# a comment\n"
        "\n"
        "5 hold Up   # steer\n"
        "3 press Enter\n"
        "9 release KP8\n"
        "10 answer Zoë # not a comment\n"
        "11 cancel\n"
        "12 deactivate\n"
        "13 activate\n"
        "14 display off\n"
        "15 display on\n");
    // Eleven lines go in; the comment and the blank line yield no entry.
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[0].Frame, 3);  // in frame order
    EXPECT_EQ(lines[0].Key, vk::Enter);
    EXPECT_EQ(lines[1].Verb, TVerb::Hold);
    EXPECT_EQ(lines[1].Key, vk::Up);
    EXPECT_EQ(lines[2].Key, vk::Numpad8);
    EXPECT_EQ(lines[3].Verb, TVerb::Answer);
    EXPECT_EQ(lines[3].Text, "Zoë # not a comment");
    EXPECT_EQ(lines[8].Verb, TVerb::DisplayOn);
}

TEST(SimScript, ABadLineIsAnErrorNamingItsLineNumber) {
    // In turn: a frame below 1, a frame that is no number, an unknown key, an unknown verb, no
    // verb, a wrong argument, a word too many, and a frame too large for 32 bits.
    const char* bad[] = {"0 press Enter", "x press Enter", "4 press Tab", "4 jump", "4", "4 display dim",
                         "4 cancel now", "99999999999 press Enter"};
    for (const char* line : bad) {
        try {
            // Two accepted lines come first, one of them a comment, so the reported number must
            // count lines of the file and not parsed entries.
            ParseScript(std::string("1 press Enter\n# fine\n") + line + "\n");
            ADD_FAILURE() << "accepted: " << line;
        } catch (const EScriptError& e) {
            EXPECT_NE(std::string(e.what()).find("line 3"), std::string::npos) << e.what();
        }
    }
}

TEST(SimScript, AnAnswerIsTheRestOfItsLineExactly) {
    // Exactly one blank after the verb is the separator and is dropped: four blanks after "answer"
    // leave a text of three. A carriage return at the end is removed first, so "1 answer \r" gives
    // an empty text.
    const struct {
        const char* Line;
        const char* Text;
    } cases[] = {
        {"1 answer Bob  ", "Bob  "},      // names may end in blanks
        {"1 answer    ", "   "},          // or be nothing but blanks
        {"1 answer Bob \r", "Bob "},      // a CRLF line end is not part of it
        {"1 answer\tBob\t", "Bob\t"},     // a tab after the verb separates like a space
        {"  1   answer  # x ", " # x "},  // one blank after the verb, the rest kept
        {"1 answer", ""},
        {"1 answer \r", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Line);
        const auto lines = ParseScript(std::string(c.Line) + "\n");
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].Verb, TVerb::Answer);
        EXPECT_EQ(lines[0].Text, c.Text);
    }
}

TEST(SimScript, HostileLinesAreRejectedWithTheirCause) {
    using namespace std::string_literals;
    // The prefix is 9 bytes, so the line is exactly MaxScriptLine long without its line end. One
    // more letter must be refused.
    const std::string longest = "2 answer " + std::string(MaxScriptLine - 9, 'a');
    const struct {
        // A std::string built with the s suffix, because a plain literal would be cut at its first
        // NUL. A null Error marks a script that must be accepted.
        std::string Script;
        const char* Error;
    } cases[] = {
        {"1 press Enter\n2 hold Sp\0ace\n"s, "script line 2: a NUL byte"},
        {"1 answer Bo\0b\n"s, "script line 1: a NUL byte"},
        {"# fine\n# \0\n"s, "script line 2: a NUL byte"},
        {"1 press Enter\n" + longest + "a\n", "script line 2: longer than 4096 bytes"},
        {"1 press Enter\n" + longest + "\n", nullptr},  // the longest line there may be
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Error ? c.Error : "accepted");
        try {
            ParseScript(c.Script);
            EXPECT_EQ(c.Error, nullptr) << "accepted";
        } catch (const EScriptError& e) {
            // A std::string cannot be made from null, so an accepted case stands as empty text
            // here and any exception for it fails the comparison.
            EXPECT_EQ(std::string(e.what()), c.Error ? c.Error : "");
        }
    }
}

// Bytes without end, as /dev/zero gives them.
class TEndlessInput : public std::streambuf {
public:
    explicit TEndlessInput(char fill) { std::fill(std::begin(Block), std::end(Block), fill); }
    // Bytes handed to the stream buffer, in whole blocks, which may be more than the reader has
    // consumed.
    std::size_t Served = 0;

protected:
    // Called when the block is used up. It offers the same block again, so the input goes on
    // without storing more than 4096 bytes.
    int_type underflow() override {
        if (Served >= (64u << 20)) return traits_type::eof();  // the test's own stop, should the reader not stop
        Served += sizeof Block;
        setg(Block, Block, Block + sizeof Block);
        return traits_type::to_int_type(Block[0]);
    }

private:
    char Block[4096];
};

TEST(SimScript, AnEndlessLineEndsAtTheLimitWithoutReadingOn) {
    // Zero bytes would also be an error as NULs, yet the expected cause is the length for all
    // three fills.
    for (const char fill : {'\0', '1', '\r'}) {
        SCOPED_TRACE(static_cast<int>(fill));
        TEndlessInput endless(fill);
        std::istream in(&endless);
        try {
            ParseScript(in);
            ADD_FAILURE() << "accepted";
        } catch (const EScriptError& e) {
            EXPECT_STREQ(e.what(), "script line 1: longer than 4096 bytes");
        }
        // The limit can only be seen as passed at byte 4097, the first of the second block. Two
        // blocks, 8192 bytes, are therefore the most that may be served.
        EXPECT_LE(endless.Served, 2 * MaxScriptLine);
    }
}

TEST(SimOptions, ParsesAndRejects) {
    const TOptions o = ParseArguments({"--frames", "12", "--seed", "4", "--shot", "3:a.bmp", "--no-sound", "--dir", "/tmp"});
    EXPECT_EQ(o.Frames, 12);
    EXPECT_EQ(o.Seed, 4u);
    ASSERT_EQ(o.Shots.size(), 1u);
    EXPECT_EQ(o.Shots[0].File, "a.bmp");
    EXPECT_TRUE(o.NoSound);
    // In turn: a missing value, a negative count, a shot without its frame, a seed that is no
    // number, and an unknown option.
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"--frames"}, {"--frames", "-1"}, {"--shot", "a.bmp"}, {"--seed", "x"}, {"--what"}})
        EXPECT_THROW(ParseArguments(args), EScriptError);
}

TEST(SimTrace, OneLinePerFrameWithStateSoundsTextsAndActors) {
    test::TTempDir dir;
    TOptions options;
    options.Frames = 3;
    options.Seed = 11;
    options.Directory = dir.Path().string();
    // Enter in frame 2 gives a trace with both screens: frame 1 is still the title, and the ship
    // is there afterwards.
    TSimulator sim(options, ParseScript("2 press Enter\n3 hold Space\n"));
    std::ostringstream trace;
    sim.Run(&trace);
    std::istringstream lines(trace.str());
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        ++count;
        // Searching backwards from position 0 can only match at the start of the line, so this is
        // a prefix test. It also fixes the order of the first two keys and numbering from 1
        // without gaps.
        EXPECT_EQ(line.rfind("{\"frame\":" + std::to_string(count) + ",\"TitleScreen\":", 0), 0u) << line;
        for (const char* key : {"\"GameOver\":", "\"Score\":", "\"Damage\":", "\"Power\":", "\"ScrollSpeed\":",
                                "\"PaceBoost\":", "\"SpawnIndex\":", "\"SpawnClock\":", "\"OverTimer\":",
                                "\"PlanetTimer\":", "\"PlanetShown\":", "\"SoundOn\":true", "\"fps\":",
                                "\"sounds\":[", "\"texts\":[", "\"actors\":[", "\"class\":\"TScrollBackground\""})
            EXPECT_NE(line.find(key), std::string::npos) << key << " in frame " << count;
    }
    // Needed beside the loop, which would pass without checking anything on an empty trace.
    EXPECT_EQ(count, 3);
    // Searched in the whole trace and not in each line, since the title's text and the ship belong
    // to different frames.
    EXPECT_NE(trace.str().find("\"text\":\"Press ENTER to Play ESC Quits\""), std::string::npos);
    EXPECT_NE(trace.str().find("\"class\":\"TPlayerSprite\""), std::string::npos);
}

TEST(SimTrace, NumbersRoundTripAndStringsAreEscaped) {
    // Compared exactly, not nearly: the text must carry enough digits to give back the same
    // double, even for 1/3.
    for (double v : {0.1, 1.0 / 3.0, -146.8, 1e-300, 12345678.9}) EXPECT_EQ(std::stod(JsonNumber(v)), v);
    EXPECT_EQ(JsonNumber(2), "2");
    EXPECT_EQ(JsonString("a\"b\\c\n\x01"), "\"a\\\"b\\\\c\\n\\u0001\"");
}

TEST(SimProgram, ExitsWithStatus2OnABadScriptAndRunsNothing) {
    test::TTempDir dir;
    const auto script = dir.Path() / "bad.txt";
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // the program reads it.
    std::ofstream(script) << "1 press Enter\n2 fly away\n";
    const std::string command = std::string(VELKARON_SIM) + " --frames 5 --dir " + dir.Path().string() +
                                " --script " + script.string() + " 2>" + (dir.Path() / "err.txt").string();
    const int status = std::system(command.c_str());
    // std::system returns a wait status, and its exit code means something only if the process
    // ended normally.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    std::ifstream err(dir.Path() / "err.txt");
    std::string message((std::istreambuf_iterator<char>(err)), {});
    EXPECT_NE(message.find("line 2"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "HiScore.tab"));  // the game never started
}

TEST(SimProgram, EscapeEndsTheRunAndAShotIsWritten) {
    test::TTempDir dir;
    const auto script = dir.Path() / "esc.txt";
    std::ofstream(script) << "4 press Escape\n";
    const auto shot = dir.Path() / "f2.bmp";
    const auto traceFile = dir.Path() / "trace.jsonl";
    const std::string command = std::string(VELKARON_SIM) + " --frames 100 --seed 1 --dir " + dir.Path().string() +
                                " --script " + script.string() + " --shot 2:" + shot.string() + " --trace " +
                                traceFile.string();
    ASSERT_EQ(std::system(command.c_str()), 0);
    // The product is 300,832 bytes, so an empty file or a bare header does not pass.
    EXPECT_GT(std::filesystem::file_size(shot), 632u * 476u);
    std::ifstream trace(traceFile);
    int lines = 0;
    for (std::string line; std::getline(trace, line);) ++lines;
    // Escape comes in frame 4, and that frame is still traced although 100 were asked for.
    EXPECT_EQ(lines, 4);
}

// The program's own input and output gone wrong: status 2 and nothing run for a script it cannot
// take, status 1 for a trace it cannot write, and the cause on standard error either way.
TEST(SimProgram, HostileScriptsAndTracesEndWithTheirCause) {
    test::TTempDir dir;
    // The length is given because the text holds a NUL: two lines of 14 bytes each make 28.
    std::ofstream(dir.Path() / "nul.txt") << std::string("1 press Enter\n2 hold Sp\0ace\n", 28);
    const std::string folder = dir.Path().string();
    const struct {
        // Pasted unquoted into the shell command, so a case can bring its own redirection, such as
        // standard output to /dev/full.
        std::string Args;
        int Status;
        std::string Error;
    } cases[] = {
        {"--script /dev/zero", 2, "velkaron-sim: script line 1: longer than 4096 bytes\n"},
        {"--script " + folder, 2, "velkaron-sim: cannot read script " + folder + ": it is a folder\n"},
        {"--script " + folder + "/nul.txt", 2, "velkaron-sim: script line 2: a NUL byte\n"},
        {"--script " + folder + "/none.txt", 2,
         "velkaron-sim: cannot read script " + folder + "/none.txt: No such file or directory\n"},
        {"--trace /dev/full --frames 1000", 1, "velkaron-sim: cannot write trace /dev/full: No space left on device\n"},
        {"--trace - >/dev/full", 1, "velkaron-sim: cannot write trace to standard output: No space left on device\n"},
        {"--trace " + folder + "/none/trace.jsonl", 1,
         "velkaron-sim: cannot write trace " + folder + "/none/trace.jsonl: No such file or directory\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Args);
        // A new directory for each case, so a high score file left by one run cannot be taken for
        // that of another.
        test::TTempDir run;
        const auto err = run.Path() / "err.txt";
        // timeout only stops a reader that never ends; a working one is done at once.
        const std::string command = "timeout 120 " + std::string(VELKARON_SIM) + " --frames 3 --seed 1 --dir " +
                                    run.Path().string() + " " + c.Args + " 2>" + err.string();
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), c.Status);
        const auto message = test::ReadFile(err);
        // The whole of standard error is compared, so an additional message fails the case as
        // well.
        EXPECT_EQ(std::string(message.begin(), message.end()), c.Error);
        if (c.Status == 2) {
            EXPECT_FALSE(std::filesystem::exists(run.Path() / "HiScore.tab"));  // nothing ran
        }
    }
}

// --record writes the run's first game; --verify plays it back: 0 when it played as recorded, 1 with
// the frame where it parted, 2 when the file cannot be read, each saying so in one line.
TEST(SimProgram, RecordsAGameAndVerifiesIt) {
    test::TTempDir dir;
    const std::string sim = std::string(VELKARON_SIM) + " --dir " + dir.Path().string();
    const auto replay = dir.Path() / "game.vkr";
    // Runs the program with both output streams sent to one file, replaces out with its contents
    // and returns the exit code. Each call overwrites the text of the one before, so out must be
    // checked between calls.
    const auto run = [&](const std::string& args, std::string& out) {
        const auto outFile = dir.Path() / "out.txt";
        const int status = std::system((sim + " " + args + " >" + outFile.string() + " 2>&1").c_str());
        const auto bytes = test::ReadFile(outFile);
        out.assign(bytes.begin(), bytes.end());
        // EXPECT and not ASSERT, because ASSERT returns without a value and this lambda returns an
        // int.
        EXPECT_TRUE(WIFEXITED(status)) << args;
        return WEXITSTATUS(status);
    };
    // Enter in frame 2 of 620 starts the game, so frames 2 to 620 make the 619 recorded frames.
    std::ofstream(dir.Path() / "play.txt") << "2 press Enter\n3 hold Space\n100 hold Left\n150 release Left\n";
    std::string out;
    ASSERT_EQ(run("--frames 620 --seed 9 --no-sound --script " + (dir.Path() / "play.txt").string() + " --record " +
                      replay.string(),
                  out),
              0)
        << out;
    EXPECT_EQ(out, "");

    // The run's game was cut where the run stopped, after 619 frames of play.
    ASSERT_EQ(run("--verify " + replay.string(), out), 0) << out;
    // Only fragments are matched here, which leaves the score and the program's version free to
    // change.
    EXPECT_NE(out.find("\nscore "), std::string::npos) << out;
    EXPECT_NE(out.find(", 619 frames: every check matched\n"), std::string::npos) << out;
    EXPECT_EQ(out.rfind("format 2 by program ", 0), 0u) << out;
    EXPECT_NE(out.find(", rules 1: a clean start\n"), std::string::npos) << out;

    // The score at the first check changed, and the checksums made good: it parts there.
    std::vector<std::uint8_t> bytes = test::ReadFile(replay);
    // Guards the subtraction and the header offsets below against a file that is too short.
    ASSERT_GT(bytes.size(), 100u);
    // The file ends in two checks of 24 bytes, so this is the offset of the first, the one for
    // frame 250.
    const std::size_t checks = bytes.size() - 2 * 24;
    bytes[checks + 4] ^= 1;
    // The body's size is stored in bytes 12 to 15, lowest byte first. The top byte is cast before
    // the shift, as a value of 128 or more would not fit a signed int when shifted by 24.
    const std::uint32_t bodySize = bytes[12] | bytes[13] << 8 | bytes[14] << 16 | static_cast<std::uint32_t>(bytes[15]) << 24;
    const auto put = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    // This must come before the next line: the header's checksum covers bytes 0 to 19, which
    // include the body's checksum at 16. In the other order it would no longer match and the file
    // would not be accepted as readable.
    put(16, Crc32(std::span(bytes).subspan(24, bodySize)));
    put(20, Crc32(std::span(bytes).first(20)));
    test::WriteFile(dir.Path() / "tampered.vkr", bytes);
    // Status 1 and not 2: the file still reads as a replay, and only the playing differs.
    EXPECT_EQ(run("--verify " + (dir.Path() / "tampered.vkr").string(), out), 1) << out;
    // The playback reports 250 frames instead of 619, as it ends at the first check that does not
    // match.
    EXPECT_NE(out.find(", 250 frames: parted at frame 250: score "), std::string::npos) << out;

    const struct {
        std::string Args;
        std::string Error;
    } unreadable[] = {
        {"--verify " + (dir.Path() / "play.txt").string(), "velkaron-sim: cannot read " + (dir.Path() / "play.txt").string() + ": not a replay file\n"},
        {"--verify " + (dir.Path() / "none.vkr").string(),
         "velkaron-sim: cannot read " + (dir.Path() / "none.vkr").string() + ": No such file or directory\n"},
    };
    for (const auto& c : unreadable) {
        EXPECT_EQ(run(c.Args, out), 2) << c.Args;
        EXPECT_EQ(out, c.Error);
    }
    // A replay brings its own input; a run without a game records nothing.
    EXPECT_EQ(run("--verify " + replay.string() + " --script " + (dir.Path() / "play.txt").string(), out), 2);
    EXPECT_EQ(out, "velkaron-sim: --verify plays a replay's input, not a script\n");
    // Without a script nobody presses Enter, so the five frames pass without a game.
    EXPECT_EQ(run("--frames 5 --record " + (dir.Path() / "nothing.vkr").string(), out), 1);
    EXPECT_EQ(out, "velkaron-sim: no game was started in the run: nothing to record\n");
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "nothing.vkr"));
}
