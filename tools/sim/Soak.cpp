/*
 * Plays the game for a given number of frames on random input and returns the first broken rule as
 * text, or an empty string when all held. For each frame RunSoak takes script lines from
 * TRandomInput, has the simulator's parser read them, applies them and steps the simulator, then
 * checks the headless services and hands the form to CheckInvariants. Counts and peaks are
 * gathered in the report along the way. After the last frame the files left in the run's own
 * folder are compared with what the game holds in memory. Both the game and the input start from
 * the one seed, so a failing run can be repeated.
 */
#include "Soak.h"

#include <stdlib.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <set>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "Simulator.h"
#include "actors/Backdrop.h"
#include "actors/Gunship.h"
#include "actors/Player.h"
#include "replay/ReplayFile.h"

namespace velkaron::sim {

namespace {

constexpr int MaxActors = 300;  // far above anything the timetable can put on the playfield
constexpr int MaxPlayerShots = 8;
constexpr int MaxGunshipShots = 2;
constexpr std::size_t MaxWaitingAnswers = 8;

// For a Power of 201 this gives "Power 201 outside 0..200". JsonNumber prints NaN as null, so that
// shows up in the message too.
std::string Outside(std::string_view name, double value, int low, int high) {
    return std::string(name) + " " + JsonNumber(value) + " outside " + std::to_string(low) + ".." +
           std::to_string(high);
}

// Compares addresses and never looks inside sprite, so it can be asked about a pointer whose
// sprite has already been destroyed.
bool Listed(const TSpriteEngine& engine, const TSprite* sprite) {
    for (int i = 0; i < engine.Count(); ++i)
        if (&engine.Items(i) == sprite) return true;
    return false;
}

// The HiScore folder of one run.
class TRunFolder {
public:
    TRunFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "velkaron-soak-XXXXXX").string();
        // mkdtemp writes the name it chose over the six X's, so it needs the string's own writable
        // buffer, and Path can be set only afterwards.
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a folder for the soak run");
        Path = pattern;
    }
    ~TRunFolder() {
        std::error_code ec;
        // The form with an error code is used because a destructor must not throw; a folder that
        // cannot be removed is left behind.
        std::filesystem::remove_all(Path, ec);
    }
    // A copy would remove the folder while the other object still used it.
    TRunFolder(const TRunFolder&) = delete;
    TRunFolder& operator=(const TRunFolder&) = delete;
    std::filesystem::path Path;
};

// The random script, made one frame at a time so a run of any length holds no more than a frame's
// lines. Every line is text the simulator's own parser reads back.
class TRandomInput {
public:
    // The seed is changed a little so that this generator does not start from the same number that
    // RunSoak gives the game.
    explicit TRandomInput(std::uint32_t seed) : Random(seed ^ 0x5EEDu) {}

    // The lines that take effect just before the frame; frames come in order from 1.
    const std::vector<std::string>& Lines(int frame) {
        static constexpr std::array<const char*, 15> Keys = {"Up",  "Down", "Left", "Right", "K",     "J", "H", "L",
                                                             "KP8", "KP2",  "KP4",  "KP6",   "Space", "Z", "X"};
        static constexpr std::array<const char*, 9> Names = {
            "Ace",
            "Zo\xC3\xAB \xC3\x86r\xC3\xB8",                      // Latin letters beyond ASCII
            "\xD0\x96\xD0\xB0\xD0\xBA\xD0\xBB\xD0\xB8\xD0\xBD",  // none of them in the code page
            "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789",              // longer than a name slot
            "# not a comment",
            "a\xF0\x9F\x98\x80z",  // outside the BMP
            "   ",
            "\xE2\x82\xAC\xE2\x84\xA2",
            "",
        };
        // True about once in the given number of calls. Every call uses up a random number, so
        // adding, removing or reordering draws changes all later input for a seed. The plain
        // remainder gives the same result with every standard library, which the library's
        // distributions do not promise.
        const auto chance = [&](unsigned in) { return Random() % in == 0; };
        const auto line = [&](const std::string& text) { Out.push_back(std::to_string(frame) + " " + text); };
        // The list is reused, so the reference returned for one frame is valid just until the next
        // call.
        Out.clear();
        if (chance(6)) {
            const std::string key = Keys[Random() % Keys.size()];
            // erase returns how many keys it removed, so one draw serves both ways: a held key is
            // released and a free one is held.
            if (Held.erase(key)) {
                line("release " + key);
            } else {
                Held.insert(key);
                line("hold " + key);
            }
        }
        // Fire is taken up again soon after it is let go, so games score and reach the table.
        if (chance(40) && !Held.count("Space")) {
            Held.insert("Space");
            line("hold Space");
        }
        // Lets go of everything at once. The set is sorted, so the releases come in the same order
        // each time.
        if (chance(700)) {
            for (const std::string& key : Held)
                line("release " + key);
            Held.clear();
        }
        if (chance(150)) line("press Enter");
        if (chance(2500)) line("press F2");
        if (chance(4000)) line("press F3");
        // DisplayBack is 0 while the display is on, which no frame number can be mistaken for.
        // Going off at frame 100 with a draw of 0 sets it to 101, so the display misses one frame;
        // a draw of 299 makes it 300 frames. The return is tested with ==, so a skipped frame
        // number could leave the display off for good.
        if (DisplayBack == 0 && chance(3000)) {
            line("display off");
            DisplayBack = frame + 1 + static_cast<int>(Random() % 300);
        } else if (DisplayBack == frame) {
            line("display on");
            DisplayBack = 0;
        }
        // The window has its own count, so it can be inactive while the display is off as well.
        if (WindowBack == 0 && chance(3000)) {
            line("deactivate");
            WindowBack = frame + 1 + static_cast<int>(Random() % 300);
        } else if (WindowBack == frame) {
            line("activate");
            WindowBack = 0;
        }
        if (chance(1500)) line(std::string("answer ") + Names[Random() % Names.size()]);
        if (chance(3000)) line("cancel");
        return Out;
    }

private:
    std::mt19937 Random;
    // Mirrors the keys the lines so far have left held, so that a release is made only for a key
    // that is down.
    std::set<std::string> Held;
    int DisplayBack = 0, WindowBack = 0;  // frames at which the display and the window return
    std::vector<std::string> Out;
};

// A file that is missing or cannot be opened gives an empty vector, which RunSoak takes to mean
// that nothing was written.
std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace

// Returns at the first rule that fails, so later ones may be broken too. It reads the form without
// changing it, so the check does not alter the run.
std::string CheckInvariants(const TMainForm& form) {
    if (form.Power < 0 || form.Power > 200) return Outside("Power", form.Power, 0, 200);
    // Written as a negated range because each comparison with NaN is false: this way NaN is
    // reported, where a test for < 0 or > 100 would let it through.
    if (!(form.ScrollSpeed >= 0 && form.ScrollSpeed <= 100)) return Outside("ScrollSpeed", form.ScrollSpeed, 0, 100);
    if (!(form.PaceBoost >= 0 && form.PaceBoost <= 500)) return Outside("PaceBoost", form.PaceBoost, 0, 500);
    if (form.SpawnIndex < 0 || form.SpawnIndex > 91) return Outside("SpawnIndex", form.SpawnIndex, 0, 91);
    if (form.SpawnClock < 0 || form.SpawnClock > 1700) return Outside("SpawnClock", form.SpawnClock, 0, 1700);
    if (form.OverTimer < 0 || form.OverTimer > 500) return Outside("OverTimer", form.OverTimer, 0, 500);
    if (form.Damage < 0) return "Damage " + std::to_string(form.Damage) + " below 0";
    if (form.Score < 0) return "Score " + std::to_string(form.Score) + " below 0";
    // Equal scores may follow each other; only a rise is wrong. The index counts from 0 and the
    // message from 1, so r = 1 reports rank 2 above rank 1.
    for (std::size_t r = 1; r < form.HiScore.Scores.size(); ++r)
        if (form.HiScore.Scores[r] > form.HiScore.Scores[r - 1])
            return "high-score rank " + std::to_string(r + 1) + " above rank " + std::to_string(r);

    const TSpriteEngine& engine = form.DXSpriteEngine;
    // Tested before the loops below, which go through all actors again for each ship and gunship
    // and would become slow with a runaway count.
    if (engine.Count() >= MaxActors) return std::to_string(engine.Count()) + " actors";
    int ships = 0, planets = 0, layers = 0;
    for (int i = 0; i < engine.Count(); ++i) {
        const TSprite& sprite = engine.Items(i);
        if (const auto* ship = dynamic_cast<const TPlayerSprite*>(&sprite)) {
            ++ships;
            int shots = 0;
            for (int k = 0; k < engine.Count(); ++k)
                if (const auto* shot = dynamic_cast<const TTamaSprite*>(&engine.Items(k)))
                    shots += shot->Shooter() == ship;
            if (ship->ShotsAlive < 0 || ship->ShotsAlive > MaxPlayerShots)
                return Outside("ship ShotsAlive", ship->ShotsAlive, 0, MaxPlayerShots);
            // The ship's own counter must agree with the shots that name it as their shooter. A
            // counter of 3 with two such shots on the playfield means one went without being
            // counted off.
            if (shots != ship->ShotsAlive)
                return "ship ShotsAlive " + std::to_string(ship->ShotsAlive) + " but " + std::to_string(shots) +
                       " shots of its own";
        } else if (const auto* gunship = dynamic_cast<const TEnemyShip2*>(&sprite)) {
            int shots = 0;
            for (int k = 0; k < engine.Count(); ++k)
                if (const auto* shot = dynamic_cast<const TEnemyTama*>(&engine.Items(k)))
                    shots += shot->Shooter() == gunship;
            if (gunship->ShotsAlive < 0 || gunship->ShotsAlive > MaxGunshipShots)
                return Outside("gunship ShotsAlive", gunship->ShotsAlive, 0, MaxGunshipShots);
            if (shots != gunship->ShotsAlive)
                return "gunship ShotsAlive " + std::to_string(gunship->ShotsAlive) + " but " + std::to_string(shots) +
                       " shots of its own";
        } else if (const auto* shot = dynamic_cast<const TTamaSprite*>(&sprite)) {
            // A shot may have no shooter, but one that it still names must be in the engine, or
            // the pointer has outlived its ship.
            if (shot->Shooter() && !Listed(engine, shot->Shooter())) return "a ship shot refers to a destroyed ship";
        } else if (const auto* enemyShot = dynamic_cast<const TEnemyTama*>(&sprite)) {
            if (enemyShot->Shooter() && !Listed(engine, enemyShot->Shooter()))
                return "a gunship shot refers to a destroyed gunship";
        } else if (dynamic_cast<const TPlanetSprite*>(&sprite)) {
            ++planets;
            // A killed planet may still be listed after PlanetShown is cleared, so just living
            // ones are held to the flag. Both kinds count towards the limit of one planet.
            if (!sprite.Dead() && !form.PlanetShown) return "a planet on the playfield while PlanetShown is false";
        } else if (dynamic_cast<const TScrollBackground*>(&sprite)) {
            ++layers;
        }
    }
    // No ship and no planet are both fine, while the star layers must number exactly three on
    // every screen.
    if (ships > 1) return std::to_string(ships) + " ships";
    if (planets > 1) return std::to_string(planets) + " planets";
    if (layers != 3) return std::to_string(layers) + " star layers";
    return "";
}

std::string RunSoak(std::uint32_t seed, int frames, TSoakReport& report) {
    report = TSoakReport{};
    // Declared before the simulator, so it is destroyed after it and the folder exists for as long
    // as the game does.
    TRunFolder folder;
    TRandomInput input(seed);

    TOptions options;
    options.Frames = frames;
    options.Seed = seed;
    options.Directory = folder.Path.string();
    // The script is left empty because the lines are applied one by one in the loop; Step then has
    // none of its own to apply.
    TSimulator simulator(options, {});
    THeadlessGame& game = simulator.Game;
    if (!game.Form) return "frame 0: the game did not start";
    const TMainForm& form = *game.Form;

    const auto fail = [&](int frame, const std::string& what) {
        return "frame " + std::to_string(frame) + ": " + what;
    };
    bool playing = false;
    for (int frame = 1; frame <= frames; ++frame) {
        // What the headless services record is looked at frame by frame and dropped, so a run of
        // any length keeps the same memory.
        game.Sound.Started.clear();
        game.Window.Boxes.clear();
        // Copied before the step, so that the checks after it can tell whether exactly one frame
        // was shown or none.
        const int presented = game.Display.Presented;
        const bool wasOver = form.Screen == TScreen::GameOver;
        const std::vector<std::string>& lines = input.Lines(frame);
        for (const std::string& text : lines) {
            // The running count doubles as the line number, so a parse error names the line's
            // place in the whole run.
            const std::optional<TScriptLine> line = ParseScriptLine(text, ++report.ScriptLines);
            if (!line) continue;
            if (line->Verb == TVerb::Press) {
                report.SoundSwitches += line->Key == vk::F2;
                report.ScreenSwitches += line->Key == vk::F3;
            }
            // Answers pile up faster than prompts open; a few waiting are enough.
            const bool answer = line->Verb == TVerb::Answer || line->Verb == TVerb::Cancel;
            // A dropped answer has already been counted in ScriptLines, which tells how many lines
            // were made, not how many were applied.
            if (answer && game.Window.Answers.size() >= MaxWaitingAnswers) continue;
            simulator.Apply(*line);
        }
        simulator.Step(frame, nullptr);
        // Set before the checks, so a failed run reports the frame that broke it as its last.
        report.Frames = frame;

        for (const auto& box : game.Window.Boxes) {
            if (box.Kind == "error") return fail(frame, "error box \"" + box.Text + "\"");
            report.NamePrompts += box.Kind == "input";
        }
        if (game.Window.Closed) return fail(frame, "the window closed");
        if (!form.DXTimer.Enabled()) return fail(frame, "the frame timer is off");
        if (!form.SoundOn && !game.Sound.Started.empty()) return fail(frame, "a sound played with sound off");
        if (game.Display.Ready()) {
            if (game.Display.Presented != presented + 1) return fail(frame, "a ready display did not show the frame");
            // Looked at just when the display is ready; on frames that are not shown, killed
            // actors may remain in the list.
            for (int i = 0; i < form.DXSpriteEngine.Count(); ++i)
                if (form.DXSpriteEngine.Items(i).Dead()) return fail(frame, "a killed actor outlived its frame");
        } else {
            ++report.DisplayOffFrames;
            if (game.Display.Presented != presented) return fail(frame, "a frame shown on a display not ready");
        }
        if (!game.Input.IsActive) ++report.InactiveFrames;
        if (const std::string broken = CheckInvariants(form); !broken.empty()) return fail(frame, broken);

        const bool nowPlaying = form.Screen == TScreen::Play;
        // Games are counted on the change into play, not per frame: a game lasting 500 frames adds
        // one. The flag starts out false, so a game already running after the first frame counts
        // as well.
        if (nowPlaying && !playing) ++report.Games;
        if (form.Screen == TScreen::GameOver && !wasOver) ++report.GameOvers;
        playing = nowPlaying;

        // Adds up what the run keeps in its lists for a frame. The largest sum should stay small
        // however long the run is, and growth here points to a list that is not being emptied.
        report.MostHeld =
            std::max(report.MostHeld, static_cast<int>(lines.size() + game.Sound.Started.size() +
                                                       game.Window.Boxes.size() + game.Window.Answers.size()));
        report.MostActors = std::max(report.MostActors, form.DXSpriteEngine.Count());
        report.BestScore = std::max(report.BestScore, form.Score);
        for (int i = 0; i < form.DXSpriteEngine.Count(); ++i) {
            const TSprite& sprite = form.DXSpriteEngine.Items(i);
            if (const auto* ship = dynamic_cast<const TPlayerSprite*>(&sprite))
                report.MostPlayerShots = std::max(report.MostPlayerShots, ship->ShotsAlive);
            else if (const auto* gunship = dynamic_cast<const TEnemyShip2*>(&sprite))
                report.MostEnemyShots = std::max(report.MostEnemyShots, gunship->ShotsAlive);
        }
    }

    // Every entry was saved at once and whole, and nothing else was left in the folder.
    const std::filesystem::path table = folder.Path / THiScoreTable::FileName;
    const std::vector<std::uint8_t> file = ReadFile(table);
    // Any name prompt, a cancelled one included, means the file must equal the table in memory
    // byte for byte. Without a prompt there must be no contents at all.
    if (report.NamePrompts == 0) {
        if (!file.empty()) return fail(frames, "HiScore.tab written without an entry");
    } else {
        const auto record = form.HiScore.ToBytes();
        if (file != std::vector<std::uint8_t>(record.begin(), record.end()))
            return fail(frames, "HiScore.tab (" + std::to_string(file.size()) + " bytes) differs from the table");
    }
    // Beside the table only its replays, a list the game can read back.
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path)) {
        const auto name = entry.path().filename();
        if (name == THiScoreReplays::FileName) {
            try {
                // The decoded list is thrown away; what matters is whether decoding throws.
                DecodeReplayList(ReadFile(entry.path()));
            } catch (const EReplayError& e) {
                return fail(frames, std::string(THiScoreReplays::FileName) + " cannot be read: " + e.what());
            }
        } else if (name != THiScoreTable::FileName) {
            return fail(frames, "left in the HiScore folder: " + name.string());
        }
    }
    return "";
}

}  // namespace velkaron::sim
