// The sprite engine: actors in creation order (moving, collisions) and in depth order (drawing),
// killed actors destroyed only by PurgeDead.
#pragma once

#include <SDL2/SDL_rect.h>
#include <SDL2/SDL_surface.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/GameHost.h"

namespace velkaron {

class TSpriteEngine;
class TPictureCollectionItem;
class TDXImageList;
class TStateWriter;
class TStateReader;
class TActorRegistry;

// Left and top belong to the rectangle, right and bottom do not.
struct TRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    bool operator==(const TRect&) const = default;
};

// Strict overlap: rectangles that only share an edge do not touch.
inline bool OverlapRect(const TRect& a, const TRect& b) {
    return a.Left < b.Right && a.Right > b.Left && a.Top < b.Bottom && a.Bottom > b.Top;
}

// Truncation toward zero, as every position-to-pixel step of the game uses.
inline int Trunc(double v) {
    return static_cast<int>(v);
}

// Named numbers an actor shows in the simulator's trace.
using TFieldList = std::vector<std::pair<std::string_view, double>>;

// Anything on the playfield: a position, a size, a depth, and a step and a contact of its own.
class TSprite {
public:
    explicit TSprite(TSpriteEngine& parent);
    virtual ~TSprite() = default;
    TSprite(const TSprite&) = delete;
    TSprite& operator=(const TSprite&) = delete;

    TSpriteEngine& Engine;

    double X = 0;
    double Y = 0;
    int Width = 0;
    int Height = 0;
    bool Collidable = true;

    int Z() const { return FZ; }
    // A different value re-inserts the actor in the drawing order, before every actor of that depth.
    void SetZ(int value);
    // Killed: still here until the next PurgeDead.
    bool Dead() const { return FDead; }

    // Marks the actor for the next PurgeDead; a second call does nothing.
    void Kill();
    // Calls Contact for every collidable actor that strictly overlaps this one.
    void CheckCollisions();

    // The virtual operations, in the order of their slots.
    virtual void Contact(TSprite& other) { (void)other; }
    virtual void Draw(SDL_Surface* surface) { (void)surface; }
    virtual void Advance(int moveCount) { (void)moveCount; }
    virtual TRect BoundsRect() const;
    virtual bool TestCollision(TSprite& other) {
        (void)other;
        return true;
    }

    // For the simulator's trace.
    virtual std::string_view ClassName() const = 0;
    virtual const TPictureCollectionItem* Image() const { return nullptr; }
    virtual double TraceFramePos() const { return 0; }
    virtual void DescribeFields(TFieldList& fields) const { (void)fields; }

    // Snapshots (engine/Snapshot.cpp): the fields of each class after its base's. The engine keeps
    // the depth, the killed mark and the order of the actors itself.
    virtual void SaveState(TStateWriter& out) const;
    virtual void LoadState(TStateReader& in);

private:
    friend class TSpriteEngine;
    int FZ = 0;
    bool FDead = false;
    bool Registered = false;
};

// A class that the spawn timetable can build: the "virtual constructor".
using TSpriteClass = TSprite& (*)(TSpriteEngine& parent);

// An actor drawn from a named picture, animated through its patterns.
class TImageSprite : public TSprite {
public:
    explicit TImageSprite(TSpriteEngine& parent) : TSprite(parent) {}

    TPictureCollectionItem* ImageItem = nullptr;
    int FrameCount = 0;
    bool FrameLooped = false;
    double FramePos = 0;
    double FrameSpeed = 0;  // frames per millisecond

    // ImageItem, Width, Height and FrameCount together, from the named picture.
    void SetImage(std::string_view name);

    void Draw(SDL_Surface* surface) override;
    // The animation step.
    void Advance(int moveCount) override;

    const TPictureCollectionItem* Image() const override { return ImageItem; }
    double TraceFramePos() const override { return FramePos; }
    void SaveState(TStateWriter& out) const override;
    void LoadState(TStateReader& in) override;
};

// A tiled map of picture patterns covering the surface: a star layer.
class TBackgroundSprite : public TSprite {
public:
    explicit TBackgroundSprite(TSpriteEngine& parent);
    ~TBackgroundSprite() override { SetMapSize(0, 0); }

    TPictureCollectionItem* ImageItem = nullptr;
    bool Tiled = false;

    int MapColumns() const { return FMapColumns; }
    int MapRows() const { return FMapRows; }
    void SetMapSize(int columns, int rows);
    // -1 outside the map.
    int Cell(int column, int row) const;
    // Ignored outside the map.
    void SetCell(int column, int row, int value);

    // The whole surface, whatever X and Y: a tiled map covers it.
    TRect BoundsRect() const override;
    void Draw(SDL_Surface* surface) override;

    const TPictureCollectionItem* Image() const override { return ImageItem; }
    void SaveState(TStateWriter& out) const override;
    void LoadState(TStateReader& in) override;

private:
    int FMapColumns = 0;
    int FMapRows = 0;
    std::vector<std::int32_t> Cells;
};

// Owns every actor of the game: moves them, lets them collide, removes the killed ones, draws them.
class TSpriteEngine {
public:
    TSpriteEngine(TDXImageList& images, IGameHost& host) : Images(images), Host(host) {}
    // Destroys the remaining actors, the last constructed first.
    ~TSpriteEngine();
    TSpriteEngine(const TSpriteEngine&) = delete;
    TSpriteEngine& operator=(const TSpriteEngine&) = delete;

    TDXImageList& Images;
    // The game around the actors: its state and the services they use.
    IGameHost& Host;

    // Builds an actor of class T and registers it: last in creation order, entering the drawing
    // order at its depth before every actor already there.
    template <class T, class... Args>
    T& Create(Args&&... args) {
        auto sprite = std::make_unique<T>(*this, std::forward<Args>(args)...);
        T& ref = *sprite;
        Register(std::move(sprite));
        return ref;
    }

    void MoveAll(int moveCount);
    void PurgeDead();
    void DrawAll();

    // The surface rectangle is taken when the display starts and dropped when it stops.
    void Initialize(SDL_Surface* surface);
    void Finalize();
    // The rectangle of a surface that is never drawn on: a form that only runs the rules still
    // gives a star layer the bounds the window would.
    void InitializeBounds(int width, int height);
    bool Initialized() const { return Surface != nullptr; }
    TRect SurfaceRect() const { return FSurfaceRect; }

    int Count() const { return static_cast<int>(List.size()); }
    TSprite& Items(int i) const { return *List[static_cast<std::size_t>(i)]; }
    const std::vector<TSprite*>& DrawList() const { return FDrawList; }
    const std::vector<TSprite*>& DeadList() const { return FDeadList; }
    // The actor's place in creation order, -1 when it is not one of this engine's.
    int IndexOf(const TSprite* sprite) const;

    // Snapshots (engine/Snapshot.cpp): every actor in creation order with its class and fields, the
    // drawing order, and the actors killed but not yet purged.
    void SaveActors(TStateWriter& out) const;
    // Replaces every actor with the snapshot's. After an error the engine holds what was built so
    // far, consistent but incomplete: the caller restores what it had.
    void LoadActors(TStateReader& in, const TActorRegistry& classes);
    // Destroys every actor, the last constructed first.
    void Clear();

private:
    friend class TSprite;
    void Register(std::unique_ptr<TSprite> sprite);
    void InsertDrawing(TSprite* sprite);
    void RemoveDrawing(TSprite* sprite);
    void AddDead(TSprite* sprite) { FDeadList.push_back(sprite); }

    std::vector<std::unique_ptr<TSprite>> List;
    std::vector<TSprite*> FDrawList;
    std::vector<TSprite*> FDeadList;
    SDL_Surface* Surface = nullptr;
    TRect FSurfaceRect;
};

// cos(i * 2 pi / 256) from a table, indexed by the low 8 bits of N.
double Cos256(int n);

}  // namespace velkaron
