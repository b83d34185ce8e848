// The gunship, an enemy that takes two hits and fires back, and its shots.
#pragma once

#include "actors/Enemies.h"
#include "actors/ShotLink.h"

namespace velkaron {

// The gunship: a heavy enemy that sways widely, takes two hits, fires back and is worth 35 points.
class TEnemyShip2 : public TEnemy {
public:
    explicit TEnemyShip2(TSpriteEngine& parent);

    int ShotsAlive = 0;
    int LastShotAge = 0;

    void Advance(int moveCount) override;
    void OnHit(bool destroyed) override;

    std::string_view ClassName() const override { return "TEnemyShip2"; }
    void DescribeFields(TFieldList& fields) const override;
    void SaveState(TStateWriter& out) const override;
    void LoadState(TStateReader& in) override;

    TShotList<TEnemyShip2> Shots{ShotsAlive};  // this gunship's shots not yet destroyed

private:
    void Fire();
};

// A gunship's shot ("tama", a bullet): falls straight down and hurts the ship it touches.
class TEnemyTama : public TShotSprite<TEnemyShip2> {
public:
    explicit TEnemyTama(TSpriteEngine& parent);

    void Advance(int moveCount) override;

    std::string_view ClassName() const override { return "TEnemyTama"; }
};

}  // namespace velkaron
