// velkaron-soak [--frames N] [--seed S]
// Runs the game on seeded random input and checks its invariants after every frame. Exit status:
// 0 when they all held, 1 with the first one broken, 2 for a bad option.
#include <charconv>
#include <chrono>
#include <cstdio>
#include <exception>
#include <string>

#include "sim/Soak.h"

namespace {

// Accepts text only when all of it is a decimal number in min..max: "10x" stops from_chars before
// the end and fails, as does an empty string. A number out of range, such as 0 for --frames, is
// already in out when false is returned, so callers must stop then.
bool ParseNumber(const char* text, long long min, long long max, long long& out) {
    const std::string s = text;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size() && out >= min && out <= max;
}

// Returns the exit status for a bad option, so main can report and leave in one statement.
int Usage(const char* why) {
    std::fprintf(stderr, "velkaron-soak: %s\nusage: velkaron-soak [--frames N] [--seed S]\n", why);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    long long frames = 200000, seed = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Both options take a value, so a last argument standing alone is refused here, which
        // keeps argv[++i] below within argc.
        if (i + 1 >= argc) return Usage(("unknown option or missing value: " + arg).c_str());
        if (arg == "--frames") {
            if (!ParseNumber(argv[++i], 1, 100000000, frames)) return Usage("--frames needs a count");
        } else if (arg == "--seed") {
            if (!ParseNumber(argv[++i], 0, 0xFFFFFFFFll, seed)) return Usage("--seed needs a 32-bit number");
        } else {
            return Usage(("unknown option " + arg).c_str());
        }
    }

    velkaron::sim::TSoakReport report;
    std::string broken;
    const auto start = std::chrono::steady_clock::now();
    try {
        // The bounds checked above make both casts lossless: 100000000 fits an int and 0xFFFFFFFF
        // a uint32_t.
        broken = velkaron::sim::RunSoak(static_cast<std::uint32_t>(seed), static_cast<int>(frames), report);
    } catch (const std::exception& e) {
        // The prefix keeps broken non-empty even when what() is empty, so an exception still
        // prints the report and ends with status 1.
        broken = std::string("exception: ") + e.what();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    // seed and frames are long long and need %lld; the report's counts are int.
    std::printf(
        "seed %lld: %d of %lld frames in %.1f s, %d script lines\n"
        "games %d, game overs %d, name prompts %d, best score %d\n"
        "display off %d frames, window away %d frames, F2 %d, F3 %d\n"
        "most actors %d, most shots of a ship %d, of a gunship %d, most input and records held %d\n",
        seed, report.Frames, frames, seconds, report.ScriptLines, report.Games, report.GameOvers, report.NamePrompts,
        report.BestScore, report.DisplayOffFrames, report.InactiveFrames, report.SoundSwitches, report.ScreenSwitches,
        report.MostActors, report.MostPlayerShots, report.MostEnemyShots, report.MostHeld);
    if (!broken.empty()) {
        std::printf("FAILED: %s\n", broken.c_str());
        return 1;
    }
    std::printf("every invariant held\n");
    return 0;
}
