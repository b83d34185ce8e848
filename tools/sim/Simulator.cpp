/*
 * Turns command-line words and a text script into a headless run of the game and reports each
 * frame as one line of JSON. ParseArguments fills the options and ParseScript yields script lines
 * sorted by frame; TSimulator takes both, and its Step applies the lines that are due, runs one
 * game frame, then writes the trace, keeps a finished recording and saves screen shots. Sounds and
 * texts reach the trace through callbacks that fill two lists emptied at the start of each Step.
 * VerifyReplay drives the same Step from a replay when a trace is wanted, and otherwise plays it
 * back on the rules alone.
 */
#include "Simulator.h"

#include <SDL2/SDL_surface.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "assets/Catalogue.h"
#include "harness/Verifier.h"
#include "replay/ReplayFile.h"

namespace velkaron::sim {

namespace {

struct TKeyName {
    const char* Name;
    int Key;
};

// Letter keys use the capital letter itself, because virtual-key codes for letters equal their
// upper-case ASCII values.
constexpr TKeyName KeyNames[] = {
    {"Up", vk::Up},       {"Down", vk::Down},     {"Left", vk::Left},       {"Right", vk::Right},
    {"Space", vk::Space}, {"Z", 'Z'},             {"X", 'X'},               {"K", 'K'},
    {"J", 'J'},           {"H", 'H'},             {"L", 'L'},               {"Enter", vk::Enter},
    {"Escape", vk::Escape}, {"F2", vk::F2},       {"F3", vk::F3},           {"KP8", vk::Numpad8},
    {"KP2", vk::Numpad2}, {"KP4", vk::Numpad4},   {"KP6", vk::Numpad6},
};

// Blank input has to be caught before the cut: with first at npos, substr would throw
// std::out_of_range.
std::string Trim(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    const auto last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

// The whole string must be the number: "12x" fails because ptr stops short of end, and "+5" or "
// 5" fails because from_chars accepts neither a plus sign nor a leading blank. A number too big
// for long long comes back as an error in ec. One that parses but lies outside min..max has
// already been stored in out, so a caller must not use out after a false result.
bool ParseInt(const std::string& s, long long min, long long max, long long& out) {
    if (s.empty()) return false;
    const char* end = s.data() + s.size();
    auto [ptr, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && ptr == end && out >= min && out <= max;
}

}  // namespace

// Matching is exact, case included, so "up" gives 0 and ParseScriptLine reports it as an unknown
// key.
int KeyByName(const std::string& name) {
    for (const auto& entry : KeyNames)
        if (name == entry.Name) return entry.Key;
    return 0;
}

std::optional<TScriptLine> ParseScriptLine(std::string_view line, int number) {
    // Throws every time, so the code after a failed check is never reached and may rely on the
    // check having held.
    const auto fail = [&](const std::string& why) {
        throw EScriptError("script line " + std::to_string(number) + ": " + why);
    };
    if (line.size() > MaxScriptLine) fail("longer than " + std::to_string(MaxScriptLine) + " bytes");
    // A NUL would cut the error text short, or end up inside a name.
    if (line.find('\0') != std::string_view::npos) fail("a NUL byte");
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);  // CRLF line ends

    const std::string trimmed = Trim(std::string(line));
    if (trimmed.empty() || trimmed[0] == '#') return std::nullopt;

    std::istringstream words(trimmed);
    std::string frameWord, verb;
    words >> frameWord >> verb;
    long long frame = 0;
    // The upper bound is the largest int, which keeps the cast to Frame below lossless. Frame 0 is
    // refused because Run counts from 1.
    if (!ParseInt(frameWord, 1, std::numeric_limits<int>::max(), frame)) fail("bad frame number '" + frameWord + "'");
    if (verb.empty()) fail("missing verb");

    TScriptLine entry;
    entry.Frame = static_cast<int>(frame);
    if (verb == "answer") {
        // The answer is the rest of the line after the one blank that follows the verb, taken as it is:
        // blanks at either end and '#' are part of the name.
        const auto isBlank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
        // Walks the untrimmed line past two words, the frame and the verb, so that trailing blanks
        // survive. For "12 answer  Ace" the walk ends at index 9, one blank is skipped, and the
        // text is " Ace" with its second blank kept. A line that ends right after the verb gives
        // an empty text.
        std::size_t at = 0;
        for (int word = 0; word < 2; ++word) {
            while (at < line.size() && isBlank(line[at]))
                ++at;
            while (at < line.size() && !isBlank(line[at]))
                ++at;
        }
        if (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
        entry.Verb = TVerb::Answer;
        entry.Text = std::string(line.substr(at));
        return entry;
    }
    // With nothing after the verb getline fails and rest stays empty, which the verbs that take no
    // argument require and the others refuse.
    std::string rest;
    std::getline(words, rest);
    // Everything else may carry a trailing comment.
    if (auto hash = rest.find('#'); hash != std::string::npos) rest = rest.substr(0, hash);
    rest = Trim(rest);
    if (verb == "hold" || verb == "release" || verb == "press") {
        entry.Verb = verb == "hold" ? TVerb::Hold : verb == "release" ? TVerb::Release : TVerb::Press;
        // The comment is already cut off here, so "hold KP8 # up" looks up "KP8", while "hold #
        // up" looks up an empty name and fails.
        entry.Key = KeyByName(rest);
        if (entry.Key == 0) fail("unknown key '" + rest + "'");
    } else if (verb == "cancel" || verb == "deactivate" || verb == "activate") {
        if (!rest.empty()) fail("'" + verb + "' takes no argument");
        entry.Verb = verb == "cancel" ? TVerb::Cancel : verb == "deactivate" ? TVerb::Deactivate : TVerb::Activate;
    } else if (verb == "display") {
        if (rest == "off")
            entry.Verb = TVerb::DisplayOff;
        else if (rest == "on")
            entry.Verb = TVerb::DisplayOn;
        else
            fail("display takes 'on' or 'off'");
    } else {
        fail("unknown verb '" + verb + "'");
    }
    return entry;
}

std::vector<TScriptLine> ParseScript(std::istream& in) {
    std::vector<TScriptLine> lines;
    // Reading from the buffer itself lets an exception thrown during a read reach the caller; the
    // stream's own read functions would normally catch it and just set badbit, and the script
    // would seem to end early.
    std::streambuf& input = *in.rdbuf();
    using Traits = std::streambuf::traits_type;
    std::string line;
    for (int number = 1;; ++number) {
        // Never more than one line's limit is held, so an endless line ends at its limit.
        line.clear();
        auto c = input.sbumpc();
        for (; !Traits::eq_int_type(c, Traits::eof()) && c != '\n'; c = input.sbumpc()) {
            // The line can grow to 4097 bytes, one over the limit, which is enough for
            // ParseScriptLine to throw. The unread remainder is therefore never taken for a line
            // of its own.
            if (line.size() > MaxScriptLine) break;
            line += Traits::to_char_type(c);
        }
        const bool last = Traits::eq_int_type(c, Traits::eof());
        // Text that ends in a newline leaves an empty piece at the end, which is not a line. For
        // "1 press Z\n" the second round stops here, whereas a last line without a newline is
        // still parsed before the loop ends.
        if (last && line.empty()) break;
        if (auto entry = ParseScriptLine(line, number)) lines.push_back(std::move(*entry));
        if (last) break;
    }
    // The sort must be stable, so that a hold and a release written for the same frame act in the
    // order they were written. Step depends on the frame order, since it stops at the first line
    // that lies in the future.
    std::stable_sort(lines.begin(), lines.end(),
                     [](const TScriptLine& a, const TScriptLine& b) { return a.Frame < b.Frame; });
    return lines;
}

std::vector<TScriptLine> ParseScript(const std::string& text) {
    std::istringstream in(text);
    return ParseScript(in);
}

std::vector<TScriptLine> ReadScriptFile(const std::string& path) {
    const auto fail = [&](const std::string& why) { throw EScriptError("cannot read script " + path + ": " + why); };
    // With an error code is_directory does not throw; a path that does not exist counts as no
    // folder and is reported by the failed open below.
    std::error_code ec;
    // A folder opens like a file and reads as nothing; it must not pass for an empty script.
    if (std::filesystem::is_directory(path, ec)) fail("it is a folder");
    std::ifstream in(path, std::ios::binary);
    if (!in) fail(std::strerror(errno));
    try {
        return ParseScript(in);
    } catch (const std::ios_base::failure& e) {
        // Turns a read error into an EScriptError that names the path. Errors about a bad line are
        // of another type and pass through with their own text.
        fail(e.code().message());
    }
    // Not reached, since the try block returns and fail throws, but the function needs a return on
    // this path.
    return {};
}

TOptions ParseArguments(const std::vector<std::string>& args) {
    TOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Each call moves i on to the next word, so a branch must call it just once. The next word
        // is taken whatever it looks like, even another option: "--script --json" makes "--json"
        // the script's name.
        const auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) throw EScriptError(arg + " needs a value");
            return args[++i];
        };
        long long number = 0;
        if (arg == "--frames") {
            if (!ParseInt(value(), 0, 100000000, number)) throw EScriptError("--frames needs a count");
            options.Frames = static_cast<int>(number);
        } else if (arg == "--seed") {
            // The number is parsed as long long, so the full range up to 0xFFFFFFFF fits before
            // the cast to 32 bits.
            if (!ParseInt(value(), 0, 0xFFFFFFFFll, number)) throw EScriptError("--seed needs a 32-bit number");
            options.Seed = static_cast<std::uint32_t>(number);
        } else if (arg == "--script") {
            options.ScriptFile = value();
        } else if (arg == "--trace") {
            options.TraceFile = value();
        } else if (arg == "--shot") {
            const std::string& shotArg = value();
            // Only the first colon separates, so "120:out/a:b.bmp" means frame 120 and file
            // "out/a:b.bmp". An empty file name, as in "120:", is refused. Each --shot adds to the
            // list, while a repeated option with a single value replaces the earlier one.
            const auto colon = shotArg.find(':');
            if (colon == std::string::npos || !ParseInt(shotArg.substr(0, colon), 1, 100000000, number) ||
                colon + 1 >= shotArg.size())
                throw EScriptError("--shot needs FRAME:FILE.bmp");
            options.Shots.push_back({static_cast<int>(number), shotArg.substr(colon + 1)});
        } else if (arg == "--dir") {
            options.Directory = value();
        } else if (arg == "--no-sound") {
            options.NoSound = true;
        } else if (arg == "--record") {
            options.RecordFile = value();
        } else if (arg == "--verify") {
            options.VerifyFile = value();
        } else if (arg == "--json") {
            options.Json = true;
        } else if (arg == "--max-frames") {
            if (!ParseInt(value(), 0, replay_limits::Frames, number))
                throw EScriptError("--max-frames needs a count up to " + std::to_string(replay_limits::Frames));
            options.MaxFrames = static_cast<std::uint32_t>(number);
        } else {
            throw EScriptError("unknown option '" + arg + "'");
        }
    }
    // A replay brings its own input and its own end.
    if (!options.VerifyFile.empty() && !options.ScriptFile.empty())
        throw EScriptError("--verify plays a replay's input, not a script");
    if (!options.VerifyFile.empty() && !options.RecordFile.empty())
        throw EScriptError("--verify and --record do not go together");
    // These rules are checked after all words are read, so the order of options on the command
    // line does not matter.
    if (options.VerifyFile.empty() && options.Json) throw EScriptError("--json goes with --verify");
    return options;
}

namespace {
THeadlessOptions GameOptions(const TOptions& options) {
    THeadlessOptions game;
    game.Seed = options.Seed;
    if (!options.Directory.empty()) game.WorkingDirectory = options.Directory;
    game.Sound = !options.NoSound;
    // Errors go to stderr, which keeps them out of a trace written to standard output.
    game.OnError = [](const std::string& caption, const std::string& message) {
        std::fprintf(stderr, "%s: %s\n", caption.c_str(), message.c_str());
    };
    return game;
}
}  // namespace

// Game is declared before Options and Script, so it is built first and must take the parameter
// rather than the member. The callbacks below hold this, so a simulator must stay where it was
// built: a copy or a moved object would leave them filling the old one's lists.
TSimulator::TSimulator(const TOptions& options, std::vector<TScriptLine> script)
    : Game(GameOptions(options)), Options(options), Script(std::move(script)) {
    if (Game.Form) {
        Game.Form->OnSoundStarted = [this](std::string_view name, bool wait) { Sounds.emplace_back(name, wait); };
        Game.Form->DXDraw.SetTextListener([this](const TTextRecord& text) { Texts.push_back(text); });
    }
}

void TSimulator::Step(int frame, std::ostream* trace) {
    // Emptied before the script's lines are applied, so that a sound one of them sets off is
    // counted to this frame.
    Sounds.clear();
    Texts.clear();
    // NextLine only moves forward, so each line is applied once. With <= rather than ==, lines for
    // frames that were passed over are still carried out, late but in order.
    while (NextLine < Script.size() && Script[NextLine].Frame <= frame)
        Apply(Script[NextLine++]);
    // Once the window is closed the game gets no more frames, yet a caller that goes on stepping
    // still gets its trace line.
    if (!Game.Window.Closed) Game.Frame();
    if (trace) {
        WriteTrace(*trace, frame);
        // A trace that cannot be written ends the run rather than running on for nothing.
        if (!*trace) throw std::runtime_error("cannot write the trace");
    }
    // Taken after the frame, so the high-score entry has filled in its name.
    if (!Options.RecordFile.empty() && !Recorded && Game.Form && Game.Form->FinishedReplay())
        Recorded = *Game.Form->FinishedReplay();
    // Several shots may name one frame. A shot is skipped without an error when there is no
    // surface to save or when the run ends before its frame.
    for (const TShot& shot : Options.Shots)
        if (shot.Frame == frame && Game.Form && Game.Form->DXDraw.Surface())
            if (SDL_SaveBMP(Game.Form->DXDraw.Surface(), shot.File.c_str()) != 0)
                throw std::runtime_error("cannot write " + shot.File + ": " + SDL_GetError());
}

void TSimulator::Apply(const TScriptLine& line) {
    switch (line.Verb) {
        case TVerb::Hold: Game.Hold(line.Key); break;
        case TVerb::Release: Game.Release(line.Key); break;
        case TVerb::Press: Game.Press(line.Key); break;
        case TVerb::Answer: Game.Window.Answers.emplace_back(line.Text); break;
        // A cancel goes into the same list as the answers but as nullopt, which keeps it distinct
        // from an answer with empty text and in its place among them.
        case TVerb::Cancel: Game.Window.Answers.emplace_back(std::nullopt); break;
        case TVerb::Deactivate: Game.Input.IsActive = false; break;
        case TVerb::Activate: Game.Input.IsActive = true; break;
        case TVerb::DisplayOff: Game.Display.Available = false; break;
        case TVerb::DisplayOn: Game.Display.Available = true; break;
    }
}

void TSimulator::Run(std::ostream* trace) {
    for (int frame = 1; frame <= Options.Frames && !Game.Window.Closed; ++frame)
        Step(frame, trace);
    // The first game still going when the run stops is kept as far as it went.
    if (!Options.RecordFile.empty() && !Recorded && Game.Form && Game.Form->Replay.Recording()) {
        // The recording has to be cut before FinishedReplay is asked for, since the next line
        // dereferences the result at once.
        Game.Form->Replay.CutRecording();
        Recorded = *Game.Form->FinishedReplay();
    }
}

TVerdict VerifyReplay(const TOptions& options, const TReplay& replay, std::ostream* trace) {
    TVerdict verdict;
    // Without a trace, the rules alone: nothing drawn or heard, no folder, no file.
    if (!trace) {
        // The start is judged inside the callback because the form belongs to PlayBack and is not
        // at hand once it has returned.
        const TPlayback played = PlayBack(replay, {.MaxFrames = options.MaxFrames},
                                          [&](TMainForm& form) { verdict.Start = JudgeGameStart(form); });
        verdict.Matched = played.Matched;
        verdict.Score = played.Score;
        verdict.Frames = played.Frames;
        verdict.Why = played.Why;
        return verdict;
    }
    // The script is empty, so Step applies nothing and the replay alone supplies the input.
    TSimulator simulator(options, {});
    TMainForm* form = simulator.Game.Form.get();
    if (!form) throw std::runtime_error("the game did not start");
    // The replay has to be started before its start can be judged, and the judgment has to come
    // before the first Step changes the form.
    form->StartReplay(replay);
    verdict.Start = JudgeGameStart(*form);
    // The headless display is always ready, so every frame is one of the replay's.
    for (std::uint32_t frame = 1; frame <= replay.Frames && form->Replay.Playing(); ++frame)
        simulator.Step(static_cast<int>(frame), trace);
    verdict.Matched = form->Replay.Ended();
    verdict.Score = form->Score;
    verdict.Frames = form->Replay.FramesPlayed();
    verdict.Why = form->Replay.PartedWhy();
    return verdict;
}

// JSON has no way to write NaN or the infinities, so they become null. The comparison of value
// with itself is true just for NaN.
std::string JsonNumber(double value) {
    if (value != value || value == std::numeric_limits<double>::infinity() ||
        value == -std::numeric_limits<double>::infinity())
        return "null";
    char buffer[32];
    // Without a precision to_chars writes the shortest text that reads back as the same double, so
    // 0.1 gives "0.1", and it ignores the locale. The longest such text has 24 characters, so the
    // buffer is large enough.
    auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, ptr) : "null";
}

std::string JsonString(const std::string& utf8) {
    std::string out = "\"";
    for (const char ch : utf8) {
        // Where char is signed, the bytes of a non-ASCII letter are negative and would pass the
        // test for control characters below. As unsigned values they are 0x80 or more and are
        // copied as they are, so the input must already be valid UTF-8.
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    char buffer[8];
                    std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
                    out += buffer;
                } else {
                    out += ch;
                }
        }
    }
    return out + "\"";
}

void TSimulator::WriteTrace(std::ostream& out, int frame) {
    // Without a form there is no state to show, but the line is still written so that the trace
    // keeps one line a frame.
    if (!Game.Form) {
        out << "{\"frame\":" << frame << "}\n";
        return;
    }
    const TMainForm& f = *Game.Form;
    const auto flag = [](bool b) { return b ? "true" : "false"; };
    // The screen as the two flags the trace has always printed.
    out << "{\"frame\":" << frame << ",\"TitleScreen\":" << flag(f.Screen == TScreen::Title)
        << ",\"GameOver\":" << flag(f.Screen == TScreen::GameOver) << ",\"Score\":" << f.Score
        << ",\"Damage\":" << f.Damage << ",\"Power\":" << f.Power << ",\"ScrollSpeed\":" << JsonNumber(f.ScrollSpeed)
        << ",\"PaceBoost\":" << JsonNumber(f.PaceBoost) << ",\"SpawnIndex\":" << f.SpawnIndex
        << ",\"SpawnClock\":" << f.SpawnClock << ",\"OverTimer\":" << f.OverTimer
        << ",\"PlanetTimer\":" << f.PlanetTimer << ",\"PlanetShown\":" << flag(f.PlanetShown)
        << ",\"SoundOn\":" << flag(f.SoundOn) << ",\"fps\":" << f.DXTimer.FramesPerSecond() << ",\"sounds\":[";
    for (std::size_t i = 0; i < Sounds.size(); ++i)
        out << (i ? "," : "") << "[" << JsonString(Sounds[i].first) << "," << flag(Sounds[i].second) << "]";
    out << "],\"texts\":[";
    for (std::size_t i = 0; i < Texts.size(); ++i) {
        const TTextRecord& t = Texts[i];
        out << (i ? "," : "") << "{\"x\":" << t.X << ",\"y\":" << t.Y << ",\"size\":" << t.Size
            << ",\"face\":" << JsonString(t.Face) << ",\"color\":" << t.Color << ",\"text\":" << JsonString(t.Text)
            << "}";
    }
    out << "],\"actors\":[";
    TFieldList fields;
    for (int i = 0; i < f.DXSpriteEngine.Count(); ++i) {
        const TSprite& s = f.DXSpriteEngine.Items(i);
        const TPictureCollectionItem* image = s.Image();
        out << (i ? "," : "") << "{\"class\":" << JsonString(std::string(s.ClassName()))
            << ",\"image\":" << (image ? JsonString(image->Name) : std::string("null")) << ",\"X\":" << JsonNumber(s.X)
            << ",\"Y\":" << JsonNumber(s.Y) << ",\"Z\":" << s.Z() << ",\"Width\":" << s.Width
            << ",\"Height\":" << s.Height << ",\"FramePos\":" << JsonNumber(s.TraceFramePos())
            << ",\"Collidable\":" << flag(s.Collidable) << ",\"Killed\":" << flag(s.Dead());
        // The list is shared by all actors, so it must be emptied before each one or the fields of
        // the actor before would be repeated.
        fields.clear();
        s.DescribeFields(fields);
        // The names are written without escaping, so DescribeFields must not give one that holds a
        // quote or a backslash. The values go through JsonNumber and may come out as null.
        for (const auto& [name, value] : fields) out << ",\"" << name << "\":" << JsonNumber(value);
        out << "}";
    }
    out << "]}\n";
}

}  // namespace velkaron::sim
