// The player's ship and its shots.
#pragma once

#include <vector>

#include "platform/SpriteEngine.h"

namespace velkaron {

class TTamaSprite;

class TPlayerSprite : public TImageSprite {
public:
    explicit TPlayerSprite(TSpriteEngine& parent);
    // Shots still in flight forget their ship, so they never reach back into a destroyed one.
    ~TPlayerSprite() override;

    int Age = 0;
    int Phase = 0;  // 0 flying, 2 destroyed
    int ShotsAlive = 0;
    int LastShotAge = 0;

    void Advance(int moveCount) override;
    void Contact(TSprite& other) override;

    std::string_view ClassName() const override { return "TPlayerSprite"; }
    void DescribeFields(TFieldList& fields) const override;

private:
    friend class TTamaSprite;
    void Fire();
    void Die();

    std::vector<TTamaSprite*> Shots;  // this ship's shots not yet destroyed
};

class TTamaSprite : public TImageSprite {
public:
    explicit TTamaSprite(TSpriteEngine& parent);
    // Gives the shot's place back to its ship, if that ship is still there.
    ~TTamaSprite() override;

    TPlayerSprite* Shooter() const { return FShooter; }
    // Links the shot to the ship that fired it (or unlinks it with nullptr).
    void SetShooter(TPlayerSprite* shooter);

    void Advance(int moveCount) override;
    void Contact(TSprite& other) override;

    std::string_view ClassName() const override { return "TTamaSprite"; }

private:
    friend class TPlayerSprite;
    TPlayerSprite* FShooter = nullptr;
};

// The ship's last picture: its explosion, shown where it was destroyed for as long as an
// enemy's explosion lasts. Touches nothing and ignores the end of the game.
class TShipExplosion : public TImageSprite {
public:
    explicit TShipExplosion(TSpriteEngine& parent);

    int Age = 0;

    void Advance(int moveCount) override;

    std::string_view ClassName() const override { return "TShipExplosion"; }
    void DescribeFields(TFieldList& fields) const override;
};

}  // namespace velkaron
