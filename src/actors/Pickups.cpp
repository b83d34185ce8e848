#include "actors/Pickups.h"

#include "actors/Rules.h"

namespace velkaron {

TPickup::TPickup(TSpriteEngine& parent, std::string_view image, int depth) : TImageSprite(parent) {
    SetImage(image);
    SetZ(depth);
    FrameLooped = true;
    FrameSpeed = 0.01;
    Age = 0;
}

void TPickup::Advance(int moveCount) {
    TImageSprite::Advance(moveCount);
    const TGameState& game = Engine.Host.State();
    // The end of the game is no reason to go: the next ship may still collect it.
    X += Cos256(Age / 10) * 2;
    Y += FallStep(game, 50, moveCount);
    if (Y > ZoneBottom) Kill();
    Age += moveCount;
}

void TPickup::DescribeFields(TFieldList& fields) const {
    fields.emplace_back("Age", Age);
}

void TPickup::SaveState(TStateWriter& out) const {
    TImageSprite::SaveState(out);
    out.I32(Age);
}

void TPickup::LoadState(TStateReader& in) {
    TImageSprite::LoadState(in);
    Age = in.Count();
}

}  // namespace velkaron
