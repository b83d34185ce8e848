#include "replay/StartCheck.h"

#include <map>
#include <sstream>

#include "actors/Backdrop.h"
#include "actors/Enemies.h"
#include "actors/Gunship.h"
#include "actors/Pickups.h"
#include "actors/Player.h"

namespace velkaron {

namespace {

// What an actor left on the field at a start means for the game ahead: nothing that can help it
// (a star layer, a planet, an explosion, an enemy's shot that can only hurt), or the words for one
// that can. An enemy can be shot for points, a pickup collected, a shot hit what comes.
const char* Helper(const TSprite& actor) {
    if (dynamic_cast<const TScrollBackground*>(&actor) || dynamic_cast<const TPlanetSprite*>(&actor) ||
        dynamic_cast<const TShipExplosion*>(&actor) || dynamic_cast<const TEnemyTama*>(&actor))
        return nullptr;
    if (dynamic_cast<const TMeteor*>(&actor)) return "meteor";
    if (dynamic_cast<const TEnemyShip1*>(&actor)) return "light enemy ship";
    if (dynamic_cast<const TEnemyShip2*>(&actor)) return "gunship";
    if (dynamic_cast<const TRepair*>(&actor)) return "repair pickup";
    if (dynamic_cast<const TPower*>(&actor)) return "power pickup";
    if (dynamic_cast<const TTamaSprite*>(&actor)) return "player shot";
    if (dynamic_cast<const TPlayerSprite*>(&actor)) return "second ship";
    return "actor of another kind";
}

std::string Counted(int n, const std::string& what) {
    return n == 1 ? "a " + what : std::to_string(n) + " " + what + "s";
}

std::vector<std::uint8_t> StateOf(const TSprite& actor, const TSpriteEngine& engine) {
    std::vector<std::uint8_t> bytes;
    TStateWriter out(bytes, engine);
    actor.SaveState(out);
    return bytes;
}

// The counters and the ship a new game starts with; the first that differs, as "field value".
std::string NotANewGame(const TGameParts& game) {
    const TGameState& s = game.State;
    std::ostringstream why;
    if (s.Screen != TScreen::Play) return "the screen is not play";
    if (s.Score != 0) return "Score " + std::to_string(s.Score);
    if (s.Damage != 0) return "Damage " + std::to_string(s.Damage);
    if (s.Power != 0) return "Power " + std::to_string(s.Power);
    if (s.ScrollSpeed != 0) return (why << "ScrollSpeed " << s.ScrollSpeed, why.str());
    if (s.PaceBoost != 0) return (why << "PaceBoost " << s.PaceBoost, why.str());
    if (s.SpawnIndex != 0) return "SpawnIndex " + std::to_string(s.SpawnIndex);
    if (s.SpawnClock != 0) return "SpawnClock " + std::to_string(s.SpawnClock);

    const TSpriteEngine& engine = game.Engine;
    const auto* ship = engine.Count() > 0 ? dynamic_cast<const TPlayerSprite*>(&engine.Items(engine.Count() - 1)) : nullptr;
    if (!ship || ship->Dead()) return "no new ship last on the field";
    // A ship made here as the Enter makes it, in an engine of its own: the game is not touched.
    TSpriteEngine scratch(game.Engine.Images, game.Engine.Host);
    const TPlayerSprite& fresh = scratch.Create<TPlayerSprite>();
    if (StateOf(*ship, engine) != StateOf(fresh, scratch) || ship->Z() != fresh.Z()) {
        if (ship->X != fresh.X || ship->Y != fresh.Y) return (why << "the ship at " << ship->X << ", " << ship->Y, why.str());
        if (ship->Age != 0) return "the ship's Age " + std::to_string(ship->Age);
        if (ship->ShotsAlive != 0) return "the ship's ShotsAlive " + std::to_string(ship->ShotsAlive);
        if (ship->LastShotAge != 0) return "the ship's LastShotAge " + std::to_string(ship->LastShotAge);
        if (ship->Width != fresh.Width || ship->Height != fresh.Height)
            return "the ship's size " + std::to_string(ship->Width) + " by " + std::to_string(ship->Height);
        return "the ship is not as a new game makes it";
    }
    return {};
}

}  // namespace

std::string TStartJudgment::Describe() const {
    if (!NotANewGame.empty()) return "not the start of a new game: " + NotANewGame;
    if (OnTheField.empty()) return "a clean start";
    std::string list;
    for (std::size_t i = 0; i < OnTheField.size(); ++i)
        list += (i == 0 ? "" : i + 1 == OnTheField.size() ? " and " : ", ") + OnTheField[i];
    return "not a clean start: " + list + (OnTheField.size() == 1 && OnTheField[0].rfind("a ", 0) == 0 ? " was" : " were") +
           " on the field";
}

TStartJudgment JudgeStart(const TGameParts& game) {
    TStartJudgment judgment;
    judgment.NotANewGame = NotANewGame(game);
    std::map<std::string, int> found;
    std::vector<std::string> order;
    const int ship = game.Engine.Count() - 1;
    for (int i = 0; i < game.Engine.Count(); ++i) {
        if (i == ship && judgment.NewGame()) continue;
        if (const char* what = Helper(game.Engine.Items(i)))
            if (found[what]++ == 0) order.emplace_back(what);
    }
    for (const std::string& what : order)
        judgment.OnTheField.push_back(Counted(found[what], what));
    return judgment;
}

}  // namespace velkaron
