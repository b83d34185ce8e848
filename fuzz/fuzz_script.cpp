// Any bytes as a simulator script, and as its command line one word a line: either a clear error
// naming the script line or the option, or instructions the simulator can carry out.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "sim/Simulator.h"

using namespace velkaron;
using namespace velkaron::fuzz;
using namespace velkaron::sim;

namespace {

// Only EScriptError counts as a refusal, and its message must name the script line; an exception
// of another type escapes and ends the run as a crash.
void CheckScript(const std::string& text) {
    std::vector<TScriptLine> lines;
    try {
        lines = ParseScript(text);
    } catch (const EScriptError& e) {
        Expect(StartsWith(e.what(), "script line "), e.what());
        return;
    }
    // Frames start at 1 and several lines may share one: 1, 5, 5 passes, 5, 4 does not.
    int last = 1;
    for (const TScriptLine& line : lines) {
        Expect(line.Frame >= last, "script lines out of frame order");
        last = line.Frame;
        const bool keyed = line.Verb == TVerb::Hold || line.Verb == TVerb::Release || line.Verb == TVerb::Press;
        // Checks both directions: Hold, Release and Press must carry a key, and the other verbs
        // must leave Key at 0.
        Expect(keyed == (line.Key != 0), "a key where none belongs, or none where one does");
        Expect(line.Verb == TVerb::Answer || line.Text.empty(), "text on a line that is not an answer");
        Expect(line.Text.find('\n') == std::string::npos, "an answer runs over its line");
    }
}

void CheckArguments(const std::string& text) {
    std::vector<std::string> args;
    std::size_t from = 0;
    // Empty text gives no words, not one empty word, but a closing line break does add an empty
    // last word.
    while (from <= text.size() && !text.empty()) {
        // The min turns npos into the text's end, so end + 1 then passes the size and stops the
        // loop.
        const std::size_t end = std::min(text.find('\n', from), text.size());
        args.push_back(text.substr(from, end - from));
        from = end + 1;
    }
    TOptions options;
    try {
        options = ParseArguments(args);
    } catch (const EScriptError&) {
        return;
    }
    Expect(options.Frames >= 0, "a negative frame count");
    for (const TShot& shot : options.Shots)
        Expect(shot.Frame >= 1 && !shot.File.empty(), "a screenshot without a frame or a file");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    CheckScript(text);
    CheckArguments(text);
    return 0;
}
