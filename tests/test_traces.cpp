// The simulator's whole trace of a few scripted runs against the recorded one, frame by frame: a
// change of structure changes no frame. Each frame's line is kept as a 64-bit digest, so a long
// game costs a few kilobytes. VELKARON_UPDATE_TRACES=1 records the traces afresh; the rule that
// changed goes into the commit that changes them.
#include <gtest/gtest.h>
#include <time.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "replay/Replay.h"
#include "sim/Simulator.h"
#include "support/TestSupport.h"

namespace velkaron {
namespace {

const std::filesystem::path TraceDir = VELKARON_TRACE_DIR;

struct TRun {
    const char* Name;  // NAME.script in, NAME.trace recorded
    std::uint32_t Seed;
    int Frames;
    bool Sound;
};

const TRun Runs[] = {
    {"title", 7, 700, true},
    {"long_game", 42, 2800, true},
    {"name_prompt", 5, 2900, false},
};

// FNV-1a: a digest anyone can recompute from a trace line.
std::uint64_t Digest(const std::string& line) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : line) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

// The stamp of a new high-score entry is today's date, the one thing in a trace that is not the
// script's and the seed's doing.
std::string Today() {
    const time_t now = time(nullptr);
    tm local{};
    localtime_r(&now, &local);
    char text[128];
    return std::string(text, strftime(text, sizeof text, "%x", &local));
}

std::vector<std::string> Trace(const TRun& run, const std::filesystem::path& directory) {
    std::ifstream in(TraceDir / (std::string(run.Name) + ".script"), std::ios::binary);
    std::ostringstream script;
    script << in.rdbuf();

    sim::TOptions options;
    options.Frames = run.Frames;
    options.Seed = run.Seed;
    options.Directory = directory.string();
    options.NoSound = !run.Sound;
    sim::TSimulator simulator(options, sim::ParseScript(script.str()));
    std::ostringstream out;
    simulator.Run(&out);

    const std::string today = Today();
    std::vector<std::string> lines;
    std::istringstream text(out.str());
    for (std::string line; std::getline(text, line);) {
        for (auto at = line.find(today); at != std::string::npos; at = line.find(today, at))
            line.replace(at, today.size(), "TODAY");
        lines.push_back(line);
    }
    return lines;
}

std::string DigestLine(std::size_t frame, const std::string& line) {
    char text[48];
    std::snprintf(text, sizeof text, "%zu %016llx", frame, static_cast<unsigned long long>(Digest(line)));
    return text;
}

class TraceTest : public ::testing::TestWithParam<TRun> {};

TEST_P(TraceTest, EveryFrameAsRecorded) {
    const TRun& run = GetParam();
    test::TTempDir dir;
    const std::vector<std::string> lines = Trace(run, dir.Path());
    ASSERT_FALSE(lines.empty());
    const std::filesystem::path recordedFile = TraceDir / (std::string(run.Name) + ".trace");

    if (const char* update = std::getenv("VELKARON_UPDATE_TRACES"); update && std::string(update) == "1") {
        std::ofstream out(recordedFile, std::ios::binary | std::ios::trunc);
        for (std::size_t i = 0; i < lines.size(); ++i)
            out << DigestLine(i + 1, lines[i]) << "\n";
        ASSERT_TRUE(out.good()) << "cannot write " << recordedFile;
        return;
    }

    std::ifstream in(recordedFile, std::ios::binary);
    ASSERT_TRUE(in) << "no recorded trace " << recordedFile << " (VELKARON_UPDATE_TRACES=1 records it)";
    std::vector<std::string> recorded;
    for (std::string line; std::getline(in, line);)
        recorded.push_back(line);

    for (std::size_t i = 0; i < lines.size() && i < recorded.size(); ++i) {
        if (DigestLine(i + 1, lines[i]) == recorded[i]) continue;
        // The whole trace, to compare with one from the commit before.
        const std::string kept = std::string(run.Name) + ".jsonl";
        std::ofstream keep(kept, std::ios::binary | std::ios::trunc);
        for (const std::string& l : lines)
            keep << l << "\n";
        FAIL() << "frame " << i + 1 << " differs from the recorded trace; this run's trace is in " << kept
               << "; the frame:\n"
               << lines[i];
    }
    EXPECT_EQ(lines.size(), recorded.size()) << "frames run";
}

INSTANTIATE_TEST_SUITE_P(Runs, TraceTest, ::testing::ValuesIn(Runs),
                         [](const ::testing::TestParamInfo<TRun>& info) { return std::string(info.param.Name); });

// The recorded traces are the rules: recording them again means a rule changed frames, and
// replays played under the old rules can no longer be played. Such a change raises RulesVersion
// and adds its traces' digest here.
TEST(Traces, TheRulesVersionNamesTheRecordedTraces) {
    const std::uint64_t digests[] = {
        0x31867be5d8ee452dull,  // rules 1
    };
    std::string all;
    for (const TRun& run : Runs) {
        std::ifstream in(TraceDir / (std::string(run.Name) + ".trace"), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        all += text.str();
    }
    ASSERT_EQ(std::size(digests), RulesVersion) << "a rules version without its traces' digest";
    EXPECT_EQ(Digest(all), digests[RulesVersion - 1]) << "the traces were recorded again: raise RulesVersion";
}

}  // namespace
}  // namespace velkaron
