#include "actors/Player.h"

#include <algorithm>

#include "actors/Enemies.h"
#include "actors/Explosion.h"
#include "actors/Gunship.h"
#include "actors/Pickups.h"

namespace velkaron {

namespace {

constexpr int MaxShots = 8;
constexpr double ScrollChange = 0.1;  // ScrollSpeed per millisecond of up or down
constexpr int ZoneRight = 640;        // fixed numbers, not the surface size
constexpr int ZoneTop = 300;
constexpr int FatalDamage = 100;

// What the ship has touched, as far as its contact cares. Subclasses count as their family (the
// gunship is an enemy); the families do not overlap, so the order of the tests decides nothing.
enum class TContactKind { Enemy, EnemyShot, Repair, PowerUp, Other };

TContactKind KindOf(TSprite& other) {
    if (dynamic_cast<TEnemy*>(&other)) return TContactKind::Enemy;
    if (dynamic_cast<TEnemyTama*>(&other)) return TContactKind::EnemyShot;
    if (dynamic_cast<TRepair*>(&other)) return TContactKind::Repair;
    if (dynamic_cast<TPower*>(&other)) return TContactKind::PowerUp;
    return TContactKind::Other;  // a planet, the ship's own shots
}

}  // namespace

TPlayerSprite::TPlayerSprite(TSpriteEngine& parent) : TImageSprite(parent) {
    SetImage("PlayerShip");
    X = 320 - Width / 2;
    Y = 460;  // below the zone: the first move lifts it in before it is drawn
    SetZ(2);
    FrameLooped = true;
    FrameSpeed = 0.015;
}

void TPlayerSprite::Advance(int moveCount) {
    TImageSprite::Advance(moveCount);
    if (Phase != TPhase::Flying) return;

    IGameHost& host = Engine.Host;
    TGameState& game = host.State();
    const TInputStates& input = host.InputStates();
    // Up and down steer the pace as well as the ship, even against the edge of the zone.
    if (input.contains(StateUp)) {
        game.ScrollSpeed += moveCount * ScrollChange;
        Y -= moveCount * Speed;
    }
    if (input.contains(StateDown)) {
        game.ScrollSpeed -= moveCount * ScrollChange;
        Y += moveCount * Speed;
    }
    if (input.contains(StateLeft)) X -= moveCount * Speed;
    if (input.contains(StateRight)) X += moveCount * Speed;

    if (X < 0) X = 0;
    if (X > ZoneRight - Width) X = ZoneRight - Width;
    if (Y < ZoneTop) Y = ZoneTop;
    if (Y > ZoneBottom - Height) Y = ZoneBottom - Height;

    if (game.ScrollSpeed < 0) game.ScrollSpeed = 0;
    if (game.ScrollSpeed > 100) game.ScrollSpeed = 100;

    if (input.contains(StateFire) && ShotsAlive < MaxShots && Age - LastShotAge >= 300 - game.Power) Fire();

    CheckCollisions();
    if (Phase == TPhase::Exploding) Die();

    Age += moveCount;
}

void TPlayerSprite::Fire() {
    FireShot<TTamaSprite>(*this, "Shoot1", (Y - Height / 2) + 10);
}

void TPlayerSprite::Die() {
    IGameHost& host = Engine.Host;
    TGameState& game = host.State();
    Kill();
    game.Screen = TScreen::GameOver;
    game.OverTimer = 0;
    // The game is complete here: its recording ends before the prompt, and a replay's end makes no
    // entry. Points scored in this very frame count.
    if (host.GameEnds() && host.HiScoreQualifies(game.Score)) {
        host.PlaySound("HiScore", true);
        host.EnterHiScore();
    }
    host.PlaySound("GameOver", true);
    // The ship is purged before this frame is drawn, so its explosion is an actor of its own
    // that stays where the ship was for a moment.
    TShipExplosion& wreck = Engine.Create<TShipExplosion>();
    wreck.X = X;
    wreck.Y = Y;
}

void TPlayerSprite::Contact(TSprite& other) {
    IGameHost& host = Engine.Host;
    TGameState& game = host.State();
    const TContactKind kind = KindOf(other);

    // Harm: an enemy or an enemy shot.
    switch (kind) {
        case TContactKind::Enemy:
            static_cast<TEnemy&>(other).TakeHit();
            game.Damage += 10;
            break;
        case TContactKind::EnemyShot:
            game.Damage += 5;
            game.Power = std::max(game.Power - 10, 0);
            host.PlaySound("Hit1", false);
            other.Kill();
            break;
        default:
            break;
    }

    // The fatal test sits between harm and help and runs on every contact, whatever was touched:
    // this contact's harm counts at once, a repair touched now cannot save a ship already at 100,
    // and once fatal, each further contact of this frame is fatal again.
    if (game.Damage >= FatalDamage) {
        host.PlaySound("Explode1", true);
        Collidable = false;
        Phase = TPhase::Exploding;
        SwitchToExplosion(*this, "Explode2");
        Age = 0;
    }

    // Help: a pickup.
    switch (kind) {
        case TContactKind::Repair:
            game.Damage = std::max(game.Damage - 20, 0);
            host.PlaySound("Hit1", false);
            other.Kill();
            break;
        case TContactKind::PowerUp:
            game.Power += 20;
            host.PlaySound("Power", false);
            if (game.Power > 200) game.Power = 200;
            other.Kill();
            break;
        default:
            break;
    }
}

void TPlayerSprite::DescribeFields(TFieldList& fields) const {
    fields.emplace_back("Age", Age);
    fields.emplace_back("Phase", static_cast<int>(Phase));
    fields.emplace_back("ShotsAlive", ShotsAlive);
    fields.emplace_back("LastShotAge", LastShotAge);
}

void TPlayerSprite::SaveState(TStateWriter& out) const {
    TImageSprite::SaveState(out);
    out.I32(Age);
    out.I32(static_cast<int>(Phase));
    out.I32(ShotsAlive);
    out.I32(LastShotAge);
}

void TPlayerSprite::LoadState(TStateReader& in) {
    TImageSprite::LoadState(in);
    Age = in.Count();
    Phase = ReadPhase(in);
    ShotsAlive = in.Count();
    LastShotAge = in.Count();
}

TTamaSprite::TTamaSprite(TSpriteEngine& parent) : TShotSprite(parent) {
    SetImage("Tama");
    SetZ(2);
    FrameLooped = true;
    FrameSpeed = 0.015;
}

void TTamaSprite::Advance(int moveCount) {
    TImageSprite::Advance(moveCount);
    const TGameState& game = Engine.Host.State();
    Y -= FallStep(game, 800, moveCount);
    if (Y <= 0) Kill();
    CheckCollisions();  // tests nothing once killed
}

void TTamaSprite::Contact(TSprite& other) {
    // The test goes on after the kill, so one shot hits every enemy it overlaps.
    if (auto* enemy = dynamic_cast<TEnemy*>(&other)) {
        enemy->TakeHit();
        Kill();
    }
}

TShipExplosion::TShipExplosion(TSpriteEngine& parent) : TImageSprite(parent) {
    SwitchToExplosion(*this, "Explode2");
    Collidable = false;
    SetZ(2);
}

void TShipExplosion::Advance(int moveCount) {
    TImageSprite::Advance(moveCount);
    if (Age > 200) Kill();
    Age += moveCount;
}

void TShipExplosion::DescribeFields(TFieldList& fields) const {
    fields.emplace_back("Age", Age);
}

void TShipExplosion::SaveState(TStateWriter& out) const {
    TImageSprite::SaveState(out);
    out.I32(Age);
}

void TShipExplosion::LoadState(TStateReader& in) {
    TImageSprite::LoadState(in);
    Age = in.Count();
}

}  // namespace velkaron
