// What the actors see of the game around them: the shared game state and the few services of the
// main form they use. The form implements the host; the engine hands it to every actor.
#pragma once

#include <string_view>

#include "platform/DXInput.h"

namespace velkaron {

class TPictureCollectionItem;

// Which screen the game shows: the title until the first Enter, play, and the game-over screen
// from the ship's fatal contact until Enter starts the next game.
enum class TScreen { Title, Play, GameOver };

// The game state that is not an actor's own, in declaration order. The main form holds it.
struct TGameState {
    int PlanetTimer = 0;  // frames since the last planet (or the display's start)
    bool PlanetShown = false;
    int SpawnIndex = 0;  // the next row of the spawn timetable
    int SpawnClock = 0;  // frames of play in the timetable's cycle
    int Score = 0;
    int Damage = 0;  // percent; 100 destroys the ship
    double ScrollSpeed = 0;
    double PaceBoost = 0;
    TScreen Screen = TScreen::Play;  // start-up sets Title
    int Power = 0;                   // 0 to 200; shortens the time between shots
    bool SoundOn = false;
    int OverTimer = 0;  // frames of the game-over screen's two alternating views
};

// The main form as the actors reach it. Actors create actors through their engine.
class IGameHost {
public:
    virtual TGameState& State() = 0;
    // Plays the named sound if sound is on; with wait, returns when it has finished.
    virtual void PlaySound(std::string_view name, bool wait) = 0;
    // From the program's one random generator: 0 to n - 1.
    virtual int Random(int n) = 0;
    // Without regard to case; throws "Image '%s' not found".
    virtual TPictureCollectionItem& FindImage(std::string_view name) = 0;
    // As the frame's input update left them.
    virtual const TInputStates& InputStates() const = 0;
    // The score beats at least one of the ten stored ones.
    virtual bool HiScoreQualifies(int score) const = 0;
    // Inserts the current Score into the high-score table, asks for the name, saves the table.
    virtual void EnterHiScore() = 0;
    // The ship is destroyed and the game over, before its high-score entry (a recording of the game
    // is complete by then). False when the game may make no entry: a replay being watched.
    virtual bool GameEnds() { return true; }

protected:
    ~IGameHost() = default;
};

}  // namespace velkaron
