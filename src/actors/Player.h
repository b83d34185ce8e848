// The player's ship and its shots.
#pragma once

#include "actors/Rules.h"
#include "actors/ShotLink.h"
#include "engine/SpriteEngine.h"

namespace velkaron {

// The player's ship: steered in the lower part of the playfield, fires, collects, takes damage.
class TPlayerSprite : public TImageSprite {
public:
    explicit TPlayerSprite(TSpriteEngine& parent);

    static constexpr double Speed = 0.3;  // pixels per millisecond in each pressed direction

    int Age = 0;
    TPhase Phase = TPhase::Flying;
    int ShotsAlive = 0;
    int LastShotAge = 0;

    void Advance(int moveCount) override;
    void Contact(TSprite& other) override;

    std::string_view ClassName() const override { return "TPlayerSprite"; }
    void DescribeFields(TFieldList& fields) const override;
    void SaveState(TStateWriter& out) const override;
    void LoadState(TStateReader& in) override;

    TShotList<TPlayerSprite> Shots{ShotsAlive};  // this ship's shots not yet destroyed

private:
    void Fire();
    void Die();
};

// The ship's shot ("tama", a bullet): rises and destroys the enemies it touches.
class TTamaSprite : public TShotSprite<TPlayerSprite> {
public:
    explicit TTamaSprite(TSpriteEngine& parent);

    void Advance(int moveCount) override;
    void Contact(TSprite& other) override;

    std::string_view ClassName() const override { return "TTamaSprite"; }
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
    void SaveState(TStateWriter& out) const override;
    void LoadState(TStateReader& in) override;
};

}  // namespace velkaron
