#include "actors/Gunship.h"

#include <algorithm>

#include "actors/Explosion.h"

namespace velkaron {

namespace {

constexpr int MaxShots = 2;
constexpr int ShotSpacing = 1200;  // milliseconds of Age between two shots

}  // namespace

TEnemyShip2::TEnemyShip2(TSpriteEngine& parent) : TEnemy(parent) {
    SetImage("Enemy4");
    FrameLooped = true;
    FrameSpeed = 0.015;
    Phase = TPhase::Flying;
    Age = 0;
    HitPoints = 2;
}

void TEnemyShip2::Advance(int moveCount) {
    TImageSprite::Advance(moveCount);
    const TGameState& game = Engine.Host.State();
    if (game.Screen == TScreen::GameOver) Kill();
    if (Phase == TPhase::Flying) {
        X += Cos256(Age / 10) * 8;
        // No speed of its own: it only sinks as fast as the pace pushes it.
        Y += FallStep(game, 0, moveCount, 0.0005) + Cos256(Age / 5) * 10;
        KillBelowPlayfield();
    }
    if (Phase == TPhase::Exploding) AdvanceExplosion(moveCount);
    // In every phase: while exploding Age restarts at 0, so the spacing keeps it from firing.
    if (ShotsAlive < MaxShots && Age - LastShotAge >= ShotSpacing) Fire();
    Age += moveCount;
}

void TEnemyShip2::Fire() {
    FireShot<TEnemyTama>(*this, "ELaser1", (Y - Height) + 30);
}

void TEnemyShip2::OnHit(bool destroyed) {
    if (destroyed) {
        Explode(35, "Explode2");
        return;
    }
    // The damaged look, for the rest of its flight; the animation runs on where it was.
    Engine.Host.PlaySound("Hit1", false);
    SetImage("HitEnemy4");
    FrameLooped = true;
    FrameSpeed = 0.015;
}

void TEnemyShip2::DescribeFields(TFieldList& fields) const {
    TEnemy::DescribeFields(fields);
    fields.emplace_back("ShotsAlive", ShotsAlive);
    fields.emplace_back("LastShotAge", LastShotAge);
}

void TEnemyShip2::SaveState(TStateWriter& out) const {
    TEnemy::SaveState(out);
    out.I32(ShotsAlive);
    out.I32(LastShotAge);
}

void TEnemyShip2::LoadState(TStateReader& in) {
    TEnemy::LoadState(in);
    ShotsAlive = in.Count();
    LastShotAge = in.Count();
}

TEnemyTama::TEnemyTama(TSpriteEngine& parent) : TShotSprite(parent) {
    SetImage("EShoot");
    SetZ(4);
    FrameLooped = true;
    FrameSpeed = 0.015;
}

void TEnemyTama::Advance(int moveCount) {
    TImageSprite::Advance(moveCount);
    const TGameState& game = Engine.Host.State();
    // Falls straight on, whatever happens to the game.
    Y += FallStep(game, 700, moveCount);
    if (Y > ZoneBottom) Kill();
}

}  // namespace velkaron
