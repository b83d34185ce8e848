// velkaron-sim: the game's own code driven headless from a script, one JSON trace line a frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "harness/HeadlessGame.h"
#include "replay/ReplayFile.h"
#include "replay/StartCheck.h"
#include "replay/Replay.h"

namespace velkaron::sim {

enum class TVerb { Hold, Release, Press, Answer, Cancel, Deactivate, Activate, DisplayOff, DisplayOn };

struct TScriptLine {
    int Frame = 0;  // from 1; takes effect just before that frame
    TVerb Verb = TVerb::Press;
    int Key = 0;       // virtual-key code for hold, release and press
    std::string Text;  // for answer
};

class EScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The most bytes a script line may hold, its line end left out.
constexpr std::size_t MaxScriptLine = 4096;

// One line (without its '\n') numbered for the error message: nothing for a blank or comment line.
// Throws EScriptError naming the line when it is bad, too long or holds a NUL byte.
std::optional<TScriptLine> ParseScriptLine(std::string_view line, int number);
// Reads a script one line at a time, in frame order. Throws EScriptError naming the line number
// of the first bad line; read errors of the stream come through as std::ios_base::failure.
std::vector<TScriptLine> ParseScript(std::istream& in);
std::vector<TScriptLine> ParseScript(const std::string& text);
// The script in a file. Throws EScriptError for a bad line or a file that cannot be read.
std::vector<TScriptLine> ReadScriptFile(const std::string& path);
// The virtual-key code of a script key name, or 0.
int KeyByName(const std::string& name);

struct TShot {
    int Frame = 0;
    std::string File;
};

struct TOptions {
    int Frames = 1000;
    std::optional<std::uint32_t> Seed;
    std::string ScriptFile;
    std::string TraceFile;  // "-" for standard output; empty for none
    std::vector<TShot> Shots;
    std::string Directory;
    bool NoSound = false;
    std::string RecordFile;  // the replay of the run's first game goes here
    std::string VerifyFile;  // a replay to play back and check instead of a script
    bool Json = false;       // the verdict as one JSON object
    std::uint32_t MaxFrames = replay_limits::Frames;  // a replay longer than this is refused unplayed
};

// Throws EScriptError (usage errors included).
TOptions ParseArguments(const std::vector<std::string>& args);

class TSimulator {
public:
    TSimulator(const TOptions& options, std::vector<TScriptLine> script);

    THeadlessGame Game;
    // Runs every frame, writing the trace; returns when the frames are done or Esc ended the game.
    void Run(std::ostream* trace);
    // One frame: the script's lines for it, the frame, and its trace line.
    void Step(int frame, std::ostream* trace);
    // Carries out one instruction now, as the script's lines are before their frame.
    void Apply(const TScriptLine& line);
    void WriteTrace(std::ostream& out, int frame);

    // With a RecordFile: the first game started in the run, as it ended, or cut where the run
    // stopped; none when no game was started.
    std::optional<TReplay> Recorded;

private:
    TOptions Options;
    std::vector<TScriptLine> Script;
    std::size_t NextLine = 0;
    std::vector<std::pair<std::string, bool>> Sounds;
    std::vector<TTextRecord> Texts;
};

// How a replay played back went.
struct TVerdict {
    TStartJudgment Start;  // judged from the restored start, whatever the file noted
    bool Matched = false;  // every check and the end as recorded
    std::int32_t Score = 0;
    std::uint32_t Frames = 0;  // played
    std::string Why;           // how it parted, when it did
};

// Plays the replay as fast as it goes: with a trace on the headless game, the trace written as for
// a run; without, on the rules alone (harness/Verifier.h). Throws ESnapshotError when its start
// cannot be restored.
TVerdict VerifyReplay(const TOptions& options, const TReplay& replay, std::ostream* trace);

// Numbers exactly enough to read back the same double.
std::string JsonNumber(double value);
std::string JsonString(const std::string& utf8);

}  // namespace velkaron::sim
