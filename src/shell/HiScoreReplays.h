// HiScore.rpl: the replays of the games in the high-score table, kept beside HiScore.tab. The
// table's file never changes for them: a table without replays is read and written as before.
#pragma once

#include <filesystem>
#include <initializer_list>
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
// The same for the entries of several tables, the first table's first: an entry both hold (as many
// times as either holds it) takes its replays once.
std::vector<TReplay> ReplaysForTables(std::initializer_list<const THiScoreTable*> tables,
                                      const std::vector<TReplay>& candidates);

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

    // A finished game's replay (Name and Stamp as its entry has them): written with the next save
    // that works.
    void Hold(TReplay replay);
    // Writes the replays of the tables' entries, from the file on the disk (what another copy of the
    // game kept stays) and the held ones; the others are let go. Call under the save lock. Throws
    // EInOutError (or EReplayError when more are asked for than a file holds); the held ones stay.
    void WriteFor(std::initializer_list<const THiScoreTable*> tables);
    // The replays held: after a write, those it kept.
    const std::vector<TReplay>& Replays() const { return Held; }

    // Once, after the save that set a file aside: what it did, for one line on stderr.
    std::optional<std::string> TakeSetAsideNote();

private:
    std::filesystem::path Folder{"."};
    std::vector<TReplay> Held;
    std::optional<EInOutError> Unread;  // the file start-up could not read at all
    std::string Warning;
    std::optional<std::string> SetAsideNote;
};

// Saves the table held in memory, merged with the one on the disk, and the replays held (the
// finished game's among them) as one, under one save lock, so that a kill at any instant leaves every
// entry of the table on the disk with its replay: first the replays, those of the entries the new
// table pushes out kept beside the new ones; then the table; then the pushed-out ones are let go.
// Returns the table written. Throws EInOutError when the table cannot be saved; the replays stay held
// for the next save that works. A replay that cannot be written does not stop the table: the cause is
// put in replayFailure.
THiScoreTable SaveTableAndReplays(THiScoreFile& tableFile, THiScoreReplays& replays, const THiScoreTable& held,
                                  std::string& replayFailure);

}  // namespace velkaron
