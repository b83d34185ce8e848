// HiScore.rpl: the replays of the games in the high-score table, kept beside HiScore.tab. The
// table's file never changes for them: a table without replays is read and written as before.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/InOutError.h"
#include "replay/Replay.h"
#include "shell/HiScoreTable.h"

namespace velkaron {

// Whether a replay is the one of the table's entry at rank (1..10): its score, stamp and name.
bool ReplayMatches(const TReplay& replay, const THiScoreTable& table, int rank);

// The replays to keep for a table: for each entry, in rank order, the first candidate that matches
// it and is not taken yet. Candidates that match no entry drop out.
std::vector<TReplay> ReplaysForTable(const THiScoreTable& table, const std::vector<TReplay>& candidates);

// The file as the game keeps it. A replay is kept only while its entry is in the table: one that
// falls out of the top ten takes its replay with it. A file the game cannot read as replays (short,
// corrupt, foreign) loses no score: start-up says why in one line and the first save sets it aside
// under another name. One that cannot be read at all (no permission) is never replaced.
class THiScoreReplays {
public:
    static constexpr const char* FileName = "HiScore.rpl";
    static constexpr const char* SetAsideStem = "HiScore.rpl.unread";

    // Never throws: what went wrong is in LoadWarning.
    void Load(const std::filesystem::path& folder);
    const std::string& LoadWarning() const { return Warning; }

    // The replay of the entry at rank (1..10), or nullptr.
    const TReplay* For(const THiScoreTable& table, int rank) const;

    // Adds a finished game's replay (Name and Stamp as its entry has them) and writes the file, under
    // the save lock: the table and the replays on the disk are read again, so what another copy of
    // the game kept stays. Throws EInOutError; the replay is then held for the next save.
    void Keep(TReplay replay);
    // A replay whose entry the table could not save yet: written with the next save that works.
    void Hold(TReplay replay);
    // Writes the held replays that match the table on the disk; the others are let go.
    void Save();

    // Once, after the save that set a file aside: what it did, for one line on stderr.
    std::optional<std::string> TakeSetAsideNote();

private:
    std::filesystem::path Folder{"."};
    std::vector<TReplay> Held;
    std::optional<EInOutError> Unread;  // the file start-up could not read at all
    std::string Warning;
    std::optional<std::string> SetAsideNote;
};

}  // namespace velkaron
