#include "engine/SpriteEngine.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "platform/ImageList.h"

namespace velkaron {

// ---- TSprite ----

TSprite::TSprite(TSpriteEngine& parent) : Engine(parent) {}

void TSprite::SetZ(int value) {
    if (value == FZ) return;
    // Not yet registered (still in the constructor): registration inserts at the final depth.
    if (!Registered) {
        FZ = value;
        return;
    }
    Engine.RemoveDrawing(this);
    FZ = value;
    Engine.InsertDrawing(this);
}

void TSprite::Kill() {
    if (FDead) return;
    FDead = true;
    Engine.AddDead(this);
}

TRect TSprite::BoundsRect() const {
    const int left = Trunc(X);
    const int top = Trunc(Y);
    return {left, top, left + Width, top + Height};
}

void TSprite::CheckCollisions() {
    if (FDead || !Collidable) return;
    // Both taken once: a Contact that moves, kills or creates does not change this test.
    const TRect mine = BoundsRect();
    const int count = Engine.Count();
    for (int i = 0; i < count; ++i) {
        TSprite& other = Engine.Items(i);
        if (&other == this || !other.Collidable) continue;
        if (!OverlapRect(mine, other.BoundsRect())) continue;
        if (TestCollision(other) && other.TestCollision(*this)) Contact(other);
    }
}

// ---- TImageSprite ----

void TImageSprite::SetImage(std::string_view name) {
    ImageItem = &Engine.Images.FindImage(name);
    Width = ImageItem->GetPatternWidth();
    Height = ImageItem->GetPatternHeight();
    FrameCount = ImageItem->GetPatternCount();
}

void TImageSprite::Draw(SDL_Surface* surface) {
    if (!ImageItem) return;
    // Checked as a real first, so a wild FramePos never reaches the integer conversion.
    if (!(FramePos > -1.0 && FramePos < static_cast<double>(ImageItem->GetPatternCount()))) return;
    const int pattern = Trunc(FramePos);
    const TRect r = BoundsRect();
    ImageItem->Draw(surface, r.Left + (Width - ImageItem->GetPatternWidth()) / 2,
                    r.Top + (Height - ImageItem->GetPatternHeight()) / 2, pattern);
}

void TImageSprite::Advance(int moveCount) {
    FramePos = FramePos + FrameSpeed * moveCount;
    if (FrameLooped) {
        if (FrameCount > 0) {
            // Integer division of the truncated position, done in reals so no value can overflow.
            const double turns = std::trunc(std::trunc(FramePos) / FrameCount);
            FramePos = FramePos - FrameCount * turns;
            if (FramePos < 0) FramePos = FramePos + FrameCount;
        } else {
            FramePos = 0;
        }
    } else {
        if (FramePos >= FrameCount) {
            FramePos = FrameCount - 1;
            FrameSpeed = 0;
        }
        if (FramePos < 0) {
            FramePos = 0;
            FrameSpeed = 0;
        }
    }
}

// ---- TSpriteEngine ----

TSpriteEngine::~TSpriteEngine() {
    // Last constructed first: a shot goes before the ship it refers to.
    while (!List.empty()) {
        std::unique_ptr<TSprite> sprite = std::move(List.back());
        List.pop_back();
        RemoveDrawing(sprite.get());
        std::erase(FDeadList, sprite.get());
        sprite.reset();
    }
}

void TSpriteEngine::Register(std::unique_ptr<TSprite> sprite) {
    TSprite* raw = sprite.get();
    List.push_back(std::move(sprite));
    raw->Registered = true;
    InsertDrawing(raw);
}

void TSpriteEngine::InsertDrawing(TSprite* sprite) {
    // Before every actor already at this depth.
    const auto at = std::lower_bound(FDrawList.begin(), FDrawList.end(), sprite->FZ,
                                     [](const TSprite* s, int z) { return s->FZ < z; });
    FDrawList.insert(at, sprite);
}

void TSpriteEngine::RemoveDrawing(TSprite* sprite) {
    auto at = std::lower_bound(FDrawList.begin(), FDrawList.end(), sprite->FZ,
                               [](const TSprite* s, int z) { return s->FZ < z; });
    while (at != FDrawList.end() && (*at)->FZ == sprite->FZ) {
        if (*at == sprite) {
            FDrawList.erase(at);
            return;
        }
        ++at;
    }
}

void TSpriteEngine::MoveAll(int moveCount) {
    // Actors created during the loop wait for the next frame.
    const std::size_t count = List.size();
    for (std::size_t i = 0; i < count; ++i)
        List[i]->Advance(moveCount);
}

void TSpriteEngine::PurgeDead() {
    while (!FDeadList.empty()) {
        TSprite* dead = FDeadList.back();
        FDeadList.pop_back();
        RemoveDrawing(dead);
        // Out of every list before the destructor runs, so a destructor that looks at the engine
        // sees only live actors.
        std::unique_ptr<TSprite> owned;
        for (std::size_t i = List.size(); i-- > 0;) {
            if (List[i].get() == dead) {
                owned = std::move(List[i]);
                List.erase(List.begin() + static_cast<std::ptrdiff_t>(i));
                break;
            }
        }
        owned.reset();
    }
}

void TSpriteEngine::DrawAll() {
    if (!Surface) return;
    for (std::size_t i = 0; i < FDrawList.size(); ++i) {
        TSprite* sprite = FDrawList[i];
        if (OverlapRect(sprite->BoundsRect(), FSurfaceRect)) sprite->Draw(Surface);
    }
}

void TSpriteEngine::Initialize(SDL_Surface* surface) {
    Surface = surface;
    FSurfaceRect = surface ? TRect{0, 0, surface->w, surface->h} : TRect{};
}

void TSpriteEngine::InitializeBounds(int width, int height) {
    Surface = nullptr;
    FSurfaceRect = {0, 0, width, height};
}

void TSpriteEngine::Finalize() {
    Surface = nullptr;
    FSurfaceRect = {};
}

// ---- Cos256 ----

namespace {

std::array<double, 256> MakeCosTable() {
    std::array<double, 256> table{};
    for (int i = 0; i < 256; ++i)
        table[static_cast<std::size_t>(i)] = std::cos(i * 2 * std::numbers::pi / 256);
    return table;
}

}  // namespace

double Cos256(int n) {
    // Filled on first use, so it is ready even for another file's static initialisation.
    static const std::array<double, 256> table = MakeCosTable();
    return table[static_cast<std::size_t>(n & 255)];
}

}  // namespace velkaron
