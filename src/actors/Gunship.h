// The gunship, an enemy that takes two hits and fires back, and its shots.
#pragma once

#include <vector>

#include "actors/Enemies.h"

namespace velkaron {

class TEnemyTama;

class TEnemyShip2 : public TEnemy {
public:
    explicit TEnemyShip2(TSpriteEngine& parent);
    // Shots still falling forget their gunship, so they never reach back into a destroyed one.
    ~TEnemyShip2() override;

    int ShotsAlive = 0;
    int LastShotAge = 0;

    void Advance(int moveCount) override;
    void OnHit(bool destroyed) override;

    std::string_view ClassName() const override { return "TEnemyShip2"; }
    void DescribeFields(TFieldList& fields) const override;

private:
    friend class TEnemyTama;
    void Fire();

    std::vector<TEnemyTama*> Shots;  // this gunship's shots not yet destroyed
};

class TEnemyTama : public TImageSprite {
public:
    explicit TEnemyTama(TSpriteEngine& parent);
    // Gives the shot's place back to its gunship, if that gunship is still there.
    ~TEnemyTama() override;

    TEnemyShip2* Shooter() const { return FShooter; }
    // Links the shot to the gunship that fired it (or unlinks it with nullptr).
    void SetShooter(TEnemyShip2* shooter);

    void Advance(int moveCount) override;

    std::string_view ClassName() const override { return "TEnemyTama"; }

private:
    friend class TEnemyShip2;
    TEnemyShip2* FShooter = nullptr;
};

}  // namespace velkaron
