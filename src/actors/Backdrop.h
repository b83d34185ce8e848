// Star layers and planets: the backdrop behind the action.
#pragma once

#include "engine/Snapshot.h"
#include "engine/SpriteEngine.h"

namespace velkaron {

// One layer of stars: a tiled map that scrolls down for as long as the program runs.
class TScrollBackground : public TBackgroundSprite {
public:
    explicit TScrollBackground(TSpriteEngine& parent) : TBackgroundSprite(parent) {}

    double LayerSpeed = 0;

    void Advance(int moveCount) override;
    std::string_view ClassName() const override { return "TScrollBackground"; }
    void DescribeFields(TFieldList& fields) const override { fields.emplace_back("LayerSpeed", LayerSpeed); }
    void SaveState(TStateWriter& out) const override;
    void LoadState(TStateReader& in) override;
};

// A planet, big star or glow drifting down over the stars; places itself.
class TPlanetSprite : public TImageSprite {
public:
    explicit TPlanetSprite(TSpriteEngine& parent);
    TPlanetSprite(TSpriteEngine& parent, TRestoring) : TImageSprite(parent) {}

    double SpeedFactor = 1.0;

    void Advance(int moveCount) override;
    std::string_view ClassName() const override { return "TPlanetSprite"; }
    void SaveState(TStateWriter& out) const override;
    void LoadState(TStateReader& in) override;
};

// The three star layers, far to near; the first actors of the engine.
void CreateStarLayers(TSpriteEngine& engine);

}  // namespace velkaron
