// Whether a replay starts as a game the program itself starts, and whether cleanly: a verified
// replay means a real game only when nothing on the field at its start could have helped it.
#pragma once

#include <string>
#include <vector>

#include "replay/GameSnapshot.h"

namespace velkaron {

struct TStartJudgment {
    // Empty when the start is one an Enter makes: the counters of a new game, its new ship last
    // and as a new game makes it. Otherwise the field and its value ("Score 50000").
    std::string NotANewGame;
    // What was on the field that could change the score or the damage in the player's favour, as
    // counted words ("2 power pickups"): enemies, pickups and player shots. Star layers, planets,
    // explosions and enemy shots may be there; an actor of any other class counts against it too.
    std::vector<std::string> OnTheField;

    bool NewGame() const { return NotANewGame.empty(); }
    bool Clean() const { return NewGame() && OnTheField.empty(); }
    // "a clean start", "not a clean start: a power pickup and 2 player shots were on the field",
    // "not the start of a new game: Score 50000".
    std::string Describe() const;
};

// Judges the game as it stands: call right after a start is taken or restored, before its first
// frame. Changes nothing in the game.
TStartJudgment JudgeStart(const TGameParts& game);

}  // namespace velkaron
