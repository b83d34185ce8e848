/*
 * Turns the argument list into one TCommandLine, choosing the action by the first argument and
 * checking the exact argument count for each option. Nothing is opened or printed here: file names
 * are passed on as given, and a mistake comes back as an Error action with its text.
 */
#include "shell/CommandLine.h"

namespace velkaron {

namespace {

// Builds a fresh result, so an error never carries a Rank or file name that was already filled in.
TCommandLine Fail(std::string why) {
    TCommandLine line;
    line.Action = TCommandLine::TAction::Error;
    line.Error = std::move(why);
    return line;
}

}  // namespace

const char* CommandLineUsage() {
    return "Usage: velkaron [OPTION]\n"
           "A vertically scrolling space shooter. With no option the game starts at its title screen.\n"
           "\n"
           "  --replay FILE               watch the replay in FILE, then go on to the title screen\n"
           "  --export-replay RANK FILE   write the replay kept for RANK (1-10) of the high-score table\n"
           "                              in this folder's HiScore.rpl to FILE, then exit\n"
           "  --help                      show this text and exit\n"
           "\n"
           "While a replay plays: 1, 2 or 4 sets its speed; Esc or Enter stops it.\n";
}

TCommandLine ParseCommandLine(const std::vector<std::string>& args) {
    TCommandLine line;
    if (args.empty()) return line;
    const std::string& option = args[0];
    if (option == "--help" || option == "-h") {
        if (args.size() != 1) return Fail("--help takes no arguments");
        line.Action = TCommandLine::TAction::Help;
        return line;
    }
    if (option == "--replay") {
        if (args.size() != 2 || args[1].empty()) return Fail("--replay takes one file name");
        // Action keeps its default, Play; a non-empty ReplayFile is what sets this apart from a
        // plain start.
        line.ReplayFile = args[1];
        return line;
    }
    if (option == "--export-replay") {
        if (args.size() != 3 || args[2].empty()) return Fail("--export-replay takes a rank (1-10) and a file name");
        const std::string& rank = args[1];
        // This must come before std::stoi, which throws on "x" and reads "5x" as 5. Two digits at
        // most also rule out overflow.
        if (rank.empty() || rank.size() > 2 || rank.find_first_not_of("0123456789") != std::string::npos)
            return Fail("--export-replay: the rank must be 1 to 10, not \"" + rank + "\"");
        line.Rank = std::stoi(rank);
        // "07" passes as 7, while "0", "00" and "11" get past the digit test and are stopped here.
        if (line.Rank < 1 || line.Rank > 10) return Fail("--export-replay: the rank must be 1 to 10, not " + rank);
        line.Action = TCommandLine::TAction::ExportReplay;
        line.OutFile = args[2];
        return line;
    }
    return Fail("unknown option \"" + option + "\" (--help lists the options)");
}

}  // namespace velkaron
