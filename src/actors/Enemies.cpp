/*
 * Runs the life that enemies share, and the flight of the two kinds that one hit destroys. TakeHit
 * counts a hit and calls the kind's OnHit, which on the last one calls Explode to score and set
 * Phase to Exploding. From then on Advance skips the flight and calls AdvanceExplosion until the
 * sprite is killed. Age times both phases: the sway in flight and, restarted at 0, the explosion.
 */
#include "actors/Enemies.h"

#include <array>

#include "actors/Explosion.h"

namespace velkaron {

// With HitPoints at 2, the first hit leaves 1 and reports false; the second leaves 0 and reports
// true.
void TEnemy::TakeHit() {
    --HitPoints;
    if (HitPoints > 0) {
        OnHit(false);
    } else {
        Collidable = false;
        OnHit(true);
    }
}

void TEnemy::DescribeFields(TFieldList& fields) const {
    fields.emplace_back("Age", Age);
    fields.emplace_back("HitPoints", HitPoints);
    fields.emplace_back("Phase", static_cast<int>(Phase));
}

void TEnemy::SaveState(TStateWriter& out) const {
    TImageSprite::SaveState(out);
    out.I32(Age);
    out.I32(HitPoints);
    out.I32(static_cast<int>(Phase));
}

// Reads in the order SaveState writes, so a field added to one needs the same place in the other.
void TEnemy::LoadState(TStateReader& in) {
    TImageSprite::LoadState(in);
    Age = in.Count();
    HitPoints = in.Signed();
    Phase = ReadPhase(in);
}

void TEnemy::KillBelowPlayfield() {
    // Strictly below: the line itself still counts as on the way out, not out.
    if (Y > ZoneBottom) Kill();
}

void TEnemy::AdvanceExplosion(int moveCount) {
    Y += 0.25 * moveCount;
    // The callers add moveCount to Age afterwards: in steps of 20 the sprite survives the call at
    // 200 and goes at 220.
    if (Age > 200) Kill();
}

void TEnemy::Explode(int points, std::string_view image) {
    IGameHost& host = Engine.Host;
    TGameState& game = host.State();
    host.PlaySound("Explode1", false);
    Phase = TPhase::Exploding;
    Age = 0;
    // The score was stored at the game's end: shots still flying then hit and explode, but score
    // nothing, so the table and the game-over screen show the same score.
    if (game.Screen != TScreen::GameOver) game.Score += points;
    SwitchToExplosion(*this, image);
}

TMeteor::TMeteor(TSpriteEngine& parent) : TEnemy(parent) {
    static constexpr std::array<std::string_view, 3> Images{"Meteor1", "Meteor2", "Meteor3"};
    // Random(3) gives an index from 0 to 2; the restoring constructor skips this draw.
    SetImage(Images[static_cast<std::size_t>(Engine.Host.Random(3))]);
    FrameLooped = true;
    FrameSpeed = 0.005;
    Phase = TPhase::Flying;
    Age = 0;
    HitPoints = 1;
}

void TMeteor::Advance(int moveCount) {
    TImageSprite::Advance(moveCount);
    const TGameState& game = Engine.Host.State();
    // Still moves in the call that removes it.
    if (game.Screen == TScreen::GameOver) Kill();
    if (Phase == TPhase::Flying) {
        // The sway is added once per call, not scaled by moveCount as the fall is.
        X += Cos256(Age / 10) * 2;
        Y += FallStep(game, 250, moveCount);
        KillBelowPlayfield();
    }
    if (Phase == TPhase::Exploding) AdvanceExplosion(moveCount);
    Age += moveCount;
}

void TMeteor::OnHit(bool destroyed) {
    if (destroyed) Explode(10, "Explode1");
}

TEnemyShip1::TEnemyShip1(TSpriteEngine& parent) : TEnemy(parent) {
    static constexpr std::array<std::string_view, 3> Images{"Enemy1", "Enemy2", "Enemy3"};
    SetImage(Images[static_cast<std::size_t>(Engine.Host.Random(3))]);
    FrameLooped = true;
    FrameSpeed = 0.015;
    Phase = TPhase::Flying;
    Age = 0;
    HitPoints = 1;
}

void TEnemyShip1::Advance(int moveCount) {
    TImageSprite::Advance(moveCount);
    const TGameState& game = Engine.Host.State();
    if (game.Screen == TScreen::GameOver) Kill();
    if (Phase == TPhase::Flying) {
        X += Cos256(Age / 10) * 5;
        // The bob's angle runs twice as fast as the sway's: at Age 100 it is 20 against 10.
        Y += FallStep(game, 150, moveCount) + Cos256(Age / 5) * 5;
        KillBelowPlayfield();
    }
    if (Phase == TPhase::Exploding) AdvanceExplosion(moveCount);
    Age += moveCount;
}

void TEnemyShip1::OnHit(bool destroyed) {
    if (destroyed) Explode(25, "Explode2");
}

}  // namespace velkaron
