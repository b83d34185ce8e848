#include "actors/Backdrop.h"

#include <array>
#include <string_view>

#include "actors/Rules.h"
#include "platform/ImageList.h"

namespace velkaron {

namespace {

// How one star layer is laid out and how fast it scrolls.
struct TLayerSettings {
    double Y;
    int Z;
    double LayerSpeed;
    int Divisor;  // the larger, the fewer star patterns the layer uses
};

constexpr std::array<TLayerSettings, 3> Layers{{
    {10, -13, 0.5, 8},  // far
    {30, -12, 1.0, 4},  // middle
    {40, -11, 2.0, 2},  // near
}};

constexpr int LayerColumns = 200;
constexpr int LayerRows = 10;

constexpr std::array<std::string_view, 4> PlanetImages{"Planet1", "Planet2", "BigStar1", "Light1"};

}  // namespace

void TScrollBackground::Advance(int moveCount) {
    const TGameState& game = Engine.Host.State();
    // Not FallStep: the layers have always added their speed before ScrollSpeed, and a real sum in
    // another order can differ in its last bit.
    Y = Y + (game.PaceBoost + 60 + game.ScrollSpeed) * 0.001 * moveCount * LayerSpeed;
}

void TScrollBackground::SaveState(TStateWriter& out) const {
    TBackgroundSprite::SaveState(out);
    out.F64(LayerSpeed);
}

void TScrollBackground::LoadState(TStateReader& in) {
    TBackgroundSprite::LoadState(in);
    LayerSpeed = in.Speed();
}

void CreateStarLayers(TSpriteEngine& engine) {
    for (const TLayerSettings& settings : Layers) {
        TScrollBackground& layer = engine.Create<TScrollBackground>();
        layer.SetMapSize(LayerColumns, LayerRows);
        layer.ImageItem = &engine.Host.FindImage("Star");
        layer.Y = settings.Y;
        layer.SetZ(settings.Z);
        layer.LayerSpeed = settings.LayerSpeed;
        layer.Tiled = true;

        IGameHost& host = engine.Host;
        const int patterns = layer.ImageItem->GetPatternCount();
        // Two draws per cell, whatever the first gave: the sequence of the random generator depends on it.
        for (int row = 0; row < LayerRows; ++row) {
            for (int column = 0; column < LayerColumns; ++column) {
                layer.SetCell(column, row, patterns - host.Random(patterns / settings.Divisor));
                if (host.Random(100) < 95) layer.SetCell(column, row, -1);
            }
        }
    }
}

TPlanetSprite::TPlanetSprite(TSpriteEngine& parent) : TImageSprite(parent) {
    IGameHost& host = Engine.Host;
    ImageItem = &host.FindImage(PlanetImages[static_cast<std::size_t>(host.Random(4))]);
    X = host.Random(500) + 100;
    Y = -ImageItem->GetPatternHeight();
    SetZ(-10);
    Width = ImageItem->GetPatternWidth();
    Height = ImageItem->GetPatternHeight();
    FrameCount = ImageItem->GetPatternCount();
    FrameLooped = true;
    FrameSpeed = 0.015;
    SpeedFactor = 1.0;
}

void TPlanetSprite::SaveState(TStateWriter& out) const {
    TImageSprite::SaveState(out);
    out.F64(SpeedFactor);
}

void TPlanetSprite::LoadState(TStateReader& in) {
    TImageSprite::LoadState(in);
    SpeedFactor = in.Speed();
}

void TPlanetSprite::Advance(int moveCount) {
    TImageSprite::Advance(moveCount);
    TGameState& game = Engine.Host.State();
    Y = Y + FallStep(game, 200, moveCount) * SpeedFactor;
    if (Y > ZoneBottom) {
        game.PlanetShown = false;
        Kill();
    }
}

}  // namespace velkaron
