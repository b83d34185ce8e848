// What the program was asked to do by its arguments. With none it starts the game as it always has.
#pragma once

#include <string>
#include <vector>

namespace velkaron {

struct TCommandLine {
    enum class TAction { Play, Help, ExportReplay, Error };
    TAction Action = TAction::Play;
    std::string ReplayFile;  // Play: a replay to watch at start-up, then the title screen
    int Rank = 0;            // ExportReplay: 1..10
    std::string OutFile;     // ExportReplay
    std::string Error;       // Error: what was wrong, for one line on stderr
};

// The arguments after the program's name.
TCommandLine ParseCommandLine(const std::vector<std::string>& args);

// The --help text.
const char* CommandLineUsage();

}  // namespace velkaron
