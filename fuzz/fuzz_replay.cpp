// Any bytes as a replay file, as a list of replays and as a game snapshot. A file is either a clear
// error or replays that write back to exactly its bytes. A snapshot is either a clear error that
// leaves the running game exactly as it was, or a game that saves back to the same bytes and plays
// on. The seeds in corpus/replay were written by velkaron-sim --record (short runs of the traces'
// scripts) and cut from them: a replay, a list, a bare snapshot, and broken ones of each.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <system_error>
#include <vector>

#include "FuzzSupport.h"
#include "harness/HeadlessGame.h"
#include "replay/GameSnapshot.h"
#include "replay/ReplayFile.h"

using namespace velkaron;
using namespace velkaron::fuzz;
namespace fs = std::filesystem;

namespace {

fs::path Folder;
std::unique_ptr<THeadlessGame> Game;

// Where a snapshot keeps SoundOn, which a restore leaves as the machine has it.
constexpr std::size_t SoundOnAt = 54;

void Finish() {
    Game.reset();
    std::error_code ec;
    fs::remove_all(Folder, ec);
}

template <class Read, class Write>
void CheckFile(std::span<const std::uint8_t> bytes, Read read, Write write) {
    try {
        const auto decoded = read(bytes);
        Expect(write(decoded) == std::vector<std::uint8_t>(bytes.begin(), bytes.end()),
               "a file read back to different bytes");
    } catch (const EReplayError& e) {
        Expect(e.what()[0] != '\0', "an error without a cause");
    }
}

}  // namespace

// The game draws its texts through fontconfig, whose caches live as long as the process.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string pattern = (base / "velkaron-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) Broken("cannot create a folder for the game");
    Folder = pattern;
    Game = std::make_unique<THeadlessGame>(THeadlessOptions{.Seed = 1, .WorkingDirectory = Folder, .Sound = false});
    if (!Game->Form) Broken("the game did not start");
    Game->Frames(2);
    atexit(Finish);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    CheckFile(bytes, DecodeReplay, EncodeReplay);
    CheckFile(bytes, DecodeReplayList, [](const std::vector<TReplay>& list) { return EncodeReplayList(list); });

    TMainForm& form = Game->F();
    const std::vector<std::uint8_t> before = SaveGameSnapshot(form);
    try {
        RestoreGameSnapshot(form, bytes);
    } catch (const ESnapshotError& e) {
        Expect(e.what()[0] != '\0', "an error without a cause");
        Expect(SaveGameSnapshot(form) == before, "a broken snapshot changed the game");
        return 0;
    }
    std::vector<std::uint8_t> again = SaveGameSnapshot(form);
    Expect(again.size() == size && size > SoundOnAt, "a snapshot saved back to another size");
    again[SoundOnAt] = data[SoundOnAt];
    Expect(again == std::vector<std::uint8_t>(bytes.begin(), bytes.end()), "a snapshot saved back differently");
    Game->Frames(3);
    return 0;
}
