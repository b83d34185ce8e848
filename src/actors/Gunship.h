// The gunship, an enemy that takes two hits and fires back, and its shots.
#pragma once

#include "actors/Enemies.h"
#include "actors/ShotLink.h"

namespace velkaron {

class TEnemyTama;

class TEnemyShip2 : public TEnemy {
public:
    explicit TEnemyShip2(TSpriteEngine& parent);

    int ShotsAlive = 0;
    int LastShotAge = 0;

    void Advance(int moveCount) override;
    void OnHit(bool destroyed) override;

    std::string_view ClassName() const override { return "TEnemyShip2"; }
    void DescribeFields(TFieldList& fields) const override;

private:
    friend class TEnemyTama;
    void Fire();

    TShotList Shots{ShotsAlive};  // this gunship's shots not yet destroyed
};

class TEnemyTama : public TImageSprite {
public:
    explicit TEnemyTama(TSpriteEngine& parent);

    TEnemyShip2* Shooter() const { return Link.Attached() ? FShooter : nullptr; }
    // Links the shot to the gunship that fired it (or unlinks it with nullptr).
    void SetShooter(TEnemyShip2* shooter);

    void Advance(int moveCount) override;

    std::string_view ClassName() const override { return "TEnemyTama"; }

private:
    friend class TEnemyShip2;
    TEnemyShip2* FShooter = nullptr;  // valid only while Link is attached
    TShotLink Link;                   // destroyed with the shot, it gives the shot's place back
};

}  // namespace velkaron
