// Enemies: the common base and the two kinds that one hit destroys, meteors and light ships.
#pragma once

#include "actors/Rules.h"
#include "engine/SpriteEngine.h"

namespace velkaron {

// Anything the ship can shoot down: the base of meteors, light ships and gunships.
class TEnemy : public TImageSprite {
public:
    explicit TEnemy(TSpriteEngine& parent) : TImageSprite(parent) {}

    int Age = 0;  // milliseconds since creation, or since destruction while exploding
    int HitPoints = 0;
    TPhase Phase = TPhase::Flying;

    // The same for every enemy: the hit that takes the last point makes it untouchable first.
    void TakeHit();
    virtual void OnHit(bool destroyed) { (void)destroyed; }

    void DescribeFields(TFieldList& fields) const override;
    void SaveState(TStateWriter& out) const override;
    void LoadState(TStateReader& in) override;

protected:
    // Removal below the playfield, for the flying phase.
    void KillBelowPlayfield();
    // The explosion sinks and is gone just after 200 ms.
    void AdvanceExplosion(int moveCount);
    // Sound, phase, score (none once the game is over) and picture of a destroyed enemy.
    void Explode(int points, std::string_view image);
};

// A tumbling rock: falls fastest, sways a little, one hit, 10 points.
class TMeteor : public TEnemy {
public:
    explicit TMeteor(TSpriteEngine& parent);
    TMeteor(TSpriteEngine& parent, TRestoring) : TEnemy(parent) {}
    void Advance(int moveCount) override;
    void OnHit(bool destroyed) override;
    std::string_view ClassName() const override { return "TMeteor"; }
};

// A light enemy ship: weaves and bobs on its way down, one hit, 25 points.
class TEnemyShip1 : public TEnemy {
public:
    explicit TEnemyShip1(TSpriteEngine& parent);
    TEnemyShip1(TSpriteEngine& parent, TRestoring) : TEnemy(parent) {}
    void Advance(int moveCount) override;
    void OnHit(bool destroyed) override;
    std::string_view ClassName() const override { return "TEnemyShip1"; }
};

}  // namespace velkaron
