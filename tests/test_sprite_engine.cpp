// The sprite engine: creation and depth orders, moving, collisions, removal, drawing, animation,
// the cell map and its tiled drawing.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "actors/Explosion.h"
#include "engine/SpriteEngine.h"
#include "platform/ImageList.h"

namespace velkaron {
namespace {

// ---- helpers ----

// The engine on its own: no actor here reaches for the game around it.
class TBareHost : public IGameHost {
public:
    // State hands out one mutable object, so anything an actor writes to it stays there for the
    // tests that run later in the same process.
    TGameState& State() override { return Game; }
    void PlaySound(std::string_view, bool) override {}
    int Random(int) override { return 0; }
    // Throwing makes a picture lookup through the host fail the test at once. Pictures in these
    // tests come from the image list given to the engine.
    TPictureCollectionItem& FindImage(std::string_view name) override {
        throw std::runtime_error("no picture " + std::string(name));
    }
    const TInputStates& InputStates() const override { return Input; }
    bool HiScoreQualifies(int) const override { return false; }
    void EnterHiScore() override {}

private:
    TGameState Game;
    TInputStates Input;
};

// Shared by all engines in these tests. At namespace scope it outlives each of them, which matters
// because IGameHost is abstract and the engines can only refer to it.
TBareHost BareHost;

using TSurfacePtr = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

// The surface frees itself through the deleter. Callers don't test for null, so a failed
// allocation shows up as a crash in the test that asked for it.
TSurfacePtr MakeSurface(int w, int h, std::uint32_t format = SDL_PIXELFORMAT_XRGB8888) {
    return TSurfacePtr(SDL_CreateRGBSurfaceWithFormat(0, w, h, SDL_BITSPERPIXEL(format), format), &SDL_FreeSurface);
}

// The pitch counts bytes, so the row is found on a byte pointer before the cast to the pixel type.
// It handles formats of 2 or 4 bytes per pixel, and x and y must lie inside the surface, as
// nothing is checked here.
std::uint32_t PixelAt(const SDL_Surface* s, int x, int y) {
    const auto* row = static_cast<const std::uint8_t*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch;
    if (s->format->BytesPerPixel == 2) return reinterpret_cast<const std::uint16_t*>(row)[x];
    return reinterpret_cast<const std::uint32_t*>(row)[x];
}

// Gives the colour as a raw pixel value in the surface's own format, the form PixelAt returns and
// SDL_FillRect takes.
std::uint32_t Map(const SDL_Surface* s, assets::Rgb c) {
    return SDL_MapRGB(s->format, c.R, c.G, c.B);
}

// A picture cut into patterns; palette position p is (p, 255 - p, 40) unless given, 0 is black.
std::unique_ptr<TPictureCollectionItem> MakeItem(std::string name, int w, int h, int pw, int ph,
                                                 std::vector<std::uint8_t> pixels) {
    auto item = std::make_unique<TPictureCollectionItem>();
    item->Name = std::move(name);
    item->PatternWidth = pw;
    item->PatternHeight = ph;
    item->Picture.Width = w;
    item->Picture.Height = h;
    // Starts at 1 so that position 0 keeps its default colour.
    for (int p = 1; p < 256; ++p)
        item->Picture.Palette[static_cast<std::size_t>(p)] = {static_cast<std::uint8_t>(p),
                                                              static_cast<std::uint8_t>(255 - p), 40};
    // One byte per pixel, row after row, so the vector must hold w * h entries.
    item->Picture.Pixels = std::move(pixels);
    return item;
}

// Every pixel its own non-black palette position, patterns recognisable by their pixels.
std::vector<std::uint8_t> CountingPixels(int w, int h) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w * h));
    // The values run 1..255 and start again: pixel 254 gets 255 and pixel 255 gets 1. Position 0
    // never occurs, so no pixel drops out when a picture is drawn with 0 left transparent.
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<std::uint8_t>(1 + i % 255);
    return pixels;
}

// Compares raw pixel values, so both surfaces must have the same format. A difference in size
// counts as a difference and is tested first, which keeps PixelAt inside both surfaces.
bool SameSurface(const SDL_Surface* a, const SDL_Surface* b) {
    if (a->w != b->w || a->h != b->h) return false;
    for (int y = 0; y < a->h; ++y)
        for (int x = 0; x < a->w; ++x)
            if (PixelAt(a, x, y) != PixelAt(b, x, y)) return false;
    return true;
}

// A test actor that logs what happens to it.
struct TLog {
    // Several probes write to one log, so the order of the lines shows the order in which the
    // engine called them.
    std::vector<std::string> Lines;
    void Add(std::string s) { Lines.push_back(std::move(s)); }
};

// Each engine callback records itself first and then runs an optional hook, so a test can kill,
// move or create actors from inside the call. An empty hook is skipped, and a null log turns
// logging off.
class TProbe : public TSprite {
public:
    TProbe(TSpriteEngine& parent, std::string name, TLog* log = nullptr)
        : TSprite(parent), Name(std::move(name)), Log(log) {}
    // The hook runs before the log line, while the probe's own members still exist, so it may read
    // Name or go through the engine.
    ~TProbe() override {
        if (OnDestroy) OnDestroy(*this);
        if (Log) Log->Add("destroy " + Name);
    }

    std::string Name;
    TLog* Log;
    int Advances = 0;
    std::vector<std::string> Contacts;
    std::function<void(TProbe&)> OnAdvance;
    std::function<void(TProbe&, TSprite&)> OnContact;
    std::function<void(TProbe&)> OnDestroy;
    // What TestCollision answers. While true, a probe leaves the decision to the rectangles and
    // the engine's own checks.
    bool Accepts = true;

    void Advance(int moveCount) override {
        (void)moveCount;
        // Counted before the hook runs, so a hook that kills the probe doesn't lose the step.
        ++Advances;
        if (Log) Log->Add("advance " + Name);
        if (OnAdvance) OnAdvance(*this);
    }
    void Contact(TSprite& other) override {
        // The cast is unchecked: an engine in which a TProbe tests for collisions may hold nothing
        // but probes. The name is copied, so the record outlives the other actor.
        Contacts.push_back(static_cast<TProbe&>(other).Name);
        if (OnContact) OnContact(*this, other);
    }
    void Draw(SDL_Surface*) override {
        if (Log) Log->Add("draw " + Name);
    }
    bool TestCollision(TSprite&) override { return Accepts; }
    std::string_view ClassName() const override { return "TProbe"; }
};

// Adds nothing but a class name, so the tests exercise the drawing and animation of TImageSprite
// itself.
class TProbeImage : public TImageSprite {
public:
    using TImageSprite::TImageSprite;
    std::string_view ClassName() const override { return "TProbeImage"; }
};

// Sets its depth in the constructor, as actor classes do.
class TDeepProbe : public TProbe {
public:
    // Runs once the TProbe part is built, while Create is still constructing the actor, so the
    // engine must already accept a change of depth at that point.
    TDeepProbe(TSpriteEngine& parent, std::string name) : TProbe(parent, std::move(name)) { SetZ(-5); }
};

// Takes the sprites in the order given, so on DrawList the first name is the actor drawn first,
// beneath the others. Each sprite must be a TProbe.
std::vector<std::string> Names(const std::vector<TSprite*>& sprites) {
    std::vector<std::string> names;
    for (const TSprite* s : sprites)
        names.push_back(static_cast<const TProbe*>(s)->Name);
    return names;
}

std::vector<std::string> CreationNames(const TSpriteEngine& engine) {
    std::vector<std::string> names;
    for (int i = 0; i < engine.Count(); ++i)
        names.push_back(static_cast<TProbe&>(engine.Items(i)).Name);
    return names;
}

using Strings = std::vector<std::string>;

class SpriteEngine : public ::testing::Test {
protected:
    TLog Log;  // outlives the engine: its actors log their destruction
    // The order of these members matters: the engine is built from the image list and so comes
    // after it, and is destroyed before it.
    TDXImageList Images{TDXImageList::Empty{}};
    TSpriteEngine Engine{Images, BareHost};

    // Turns a rectangle into position and size. Right and bottom are exclusive: {5, 5, 15, 15}
    // becomes X 5, Y 5 and a size of 10 x 10. Without a rectangle, probes all lie on top of each
    // other.
    TProbe& Probe(std::string name, TRect r = {0, 0, 10, 10}) {
        TProbe& p = Engine.Create<TProbe>(std::move(name), &Log);
        p.X = r.Left;
        p.Y = r.Top;
        p.Width = r.Right - r.Left;
        p.Height = r.Bottom - r.Top;
        return p;
    }
};

// ---- orders ----

TEST_F(SpriteEngine, ActorsKeepCreationOrderForMovingWhateverTheirDepth) {
    Probe("a").SetZ(3);
    Probe("b").SetZ(-3);
    Probe("c");
    EXPECT_EQ(CreationNames(Engine), (Strings{"a", "b", "c"}));
    // The depths 3, -3 and 0 would give b, c, a if moving followed the drawing order.
    Engine.MoveAll(20);
    EXPECT_EQ(Log.Lines, (Strings{"advance a", "advance b", "advance c"}));
}

TEST_F(SpriteEngine, EnteringADepthGoesBeneathEveryActorAlreadyThere) {
    TProbe& a = Probe("a");
    TProbe& b = Probe("b");
    TProbe& c = Probe("c");
    EXPECT_EQ(Names(Engine.DrawList()), (Strings{"c", "b", "a"})) << "the later one beneath";

    // a is already on top of depth 0, so moving it up to depth 5 leaves the drawing order as it
    // was.
    a.SetZ(5);
    EXPECT_EQ(Names(Engine.DrawList()), (Strings{"c", "b", "a"}));
    // Coming back counts as a fresh entry: a doesn't regain its old place above b and c but goes
    // beneath both.
    a.SetZ(0);
    EXPECT_EQ(Names(Engine.DrawList()), (Strings{"a", "c", "b"})) << "new Z then old Z: beneath all of that depth";

    b.SetZ(0);
    EXPECT_EQ(Names(Engine.DrawList()), (Strings{"a", "c", "b"})) << "the current Z changes nothing";

    // Now each actor has a depth of its own, c at -1, a at 0 and b at 7, so depth alone settles
    // the order.
    c.SetZ(-1);
    b.SetZ(7);
    EXPECT_EQ(Names(Engine.DrawList()), (Strings{"c", "a", "b"}));
    EXPECT_EQ(c.Z(), -1);
}

TEST_F(SpriteEngine, DepthSetInTheConstructorEntersBeneathThatDepth) {
    Probe("shallow").SetZ(-5);
    // Created after "shallow" and at the same depth, so it must end up beneath it. Had the
    // constructor's SetZ been lost, it would sit at depth 0 next to "top".
    Engine.Create<TDeepProbe>("deep");
    Probe("top");
    EXPECT_EQ(Names(Engine.DrawList()), (Strings{"deep", "shallow", "top"}));
    EXPECT_EQ(Engine.Items(1).Z(), -5);
}

TEST_F(SpriteEngine, AnActorCreatedDuringMoveAllWaitsForTheNextFrame) {
    TProbe& shooter = Probe("shooter");
    TProbe* shot = nullptr;
    shooter.OnAdvance = [&](TProbe& self) {
        // The null test makes the shooter fire once, so the second MoveAll adds no further actor.
        if (!shot) shot = &self.Engine.Create<TProbe>("shot", &Log);
    };
    Probe("after");
    Engine.MoveAll(20);
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->Advances, 0);
    // The new actor joins the creation order at once, behind "after"; it is only its first Advance
    // that waits.
    EXPECT_EQ(CreationNames(Engine), (Strings{"shooter", "after", "shot"}));
    Engine.MoveAll(20);
    EXPECT_EQ(shot->Advances, 1);
}

// ---- collisions ----

struct TOverlapCase {
    const char* Name;
    TRect Tester;
    TRect Other;
    bool Touch;
};

TEST_F(SpriteEngine, CollisionNeedsSharedInterior) {
    // Rectangles are half-open: 0..10 covers pixels 0 to 9, so a neighbour starting at 10 shares
    // nothing while one starting at 9 shares a column. Each edge is tried from both sides, since a
    // single wrong comparison would affect just one direction.
    const TOverlapCase cases[] = {
        {"right edge on left edge", {0, 0, 10, 10}, {10, 0, 20, 10}, false},
        {"left edge on right edge", {10, 0, 20, 10}, {0, 0, 10, 10}, false},
        {"bottom edge on top edge", {0, 0, 10, 10}, {0, 10, 10, 20}, false},
        {"top edge on bottom edge", {0, 10, 10, 20}, {0, 0, 10, 10}, false},
        {"corners meet", {0, 0, 10, 10}, {10, 10, 20, 20}, false},
        {"one pixel column shared", {0, 0, 10, 10}, {9, 0, 20, 10}, true},
        {"one pixel shared at a corner", {0, 0, 10, 10}, {9, 9, 20, 20}, true},
        {"inside", {0, 0, 10, 10}, {3, 3, 5, 5}, true},
        {"far away", {0, 0, 10, 10}, {100, 100, 110, 110}, false},
    };
    for (const TOverlapCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // A new engine for each case keeps the probes of earlier cases out of the test.
        TDXImageList images{TDXImageList::Empty{}};
        TSpriteEngine engine{images, BareHost};
        TProbe& tester = engine.Create<TProbe>("tester");
        tester.X = c.Tester.Left, tester.Y = c.Tester.Top;
        tester.Width = c.Tester.Right - c.Tester.Left, tester.Height = c.Tester.Bottom - c.Tester.Top;
        TProbe& other = engine.Create<TProbe>("other");
        other.X = c.Other.Left, other.Y = c.Other.Top;
        other.Width = c.Other.Right - c.Other.Left, other.Height = c.Other.Bottom - c.Other.Top;
        tester.CheckCollisions();
        EXPECT_EQ(tester.Contacts.size(), c.Touch ? 1u : 0u);
        EXPECT_TRUE(other.Contacts.empty()) << "only the tester reacts";
    }
}

TEST_F(SpriteEngine, RectangleTruncatesTowardZero) {
    // The position is cut first and the size added afterwards. X -0.5 gives left 0 and right 10,
    // whereas cutting the sum 9.5 would give a right edge of 9. Rounding down would turn -10.7
    // into -11 instead of -10.
    const struct {
        double X, Y;
        TRect Expected;
    } cases[] = {
        {-0.5, 10.99, {0, 10, 10, 20}},
        {-10.7, -0.2, {-10, 0, 0, 10}},
        {631.9, 475.5, {631, 475, 641, 485}},
    };
    TProbe& p = Probe("p");
    for (const auto& c : cases) {
        p.X = c.X;
        p.Y = c.Y;
        EXPECT_EQ(p.BoundsRect(), c.Expected) << c.X << ", " << c.Y;
    }
}

TEST_F(SpriteEngine, TesterKilledInItsContactGoesOnWithItsFirstRectangle) {
    TProbe& shot = Probe("shot", {0, 0, 10, 10});
    Probe("first", {5, 5, 15, 15});
    Probe("second", {2, 2, 8, 8});
    Probe("beside", {10, 0, 20, 10});
    // The hook changes everything the test might read again: the dead flag, Collidable and the
    // position. "second" is still reached because the rectangle 0..10 was taken once at the start,
    // and "beside" is still missed because it begins at 10.
    shot.OnContact = [](TProbe& self, TSprite&) {
        self.Kill();
        self.Collidable = false;
        self.X = 1000;  // a move in Contact does not change this test
    };
    shot.CheckCollisions();
    EXPECT_EQ(shot.Contacts, (Strings{"first", "second"}));
}

TEST_F(SpriteEngine, KilledTargetIsStillFoundWhileCollidable) {
    TProbe& ship = Probe("ship");
    // Kill marks the actor but leaves it in the engine and collidable, so it can be hit until the
    // purge. Actors that must not be hit after dying have to clear Collidable themselves, as
    // "exploding" shows.
    Probe("killed").Kill();
    Probe("exploding").Collidable = false;
    Probe("refusing").Accepts = false;
    ship.CheckCollisions();
    EXPECT_EQ(ship.Contacts, (Strings{"killed"}));
}

TEST_F(SpriteEngine, KilledOrUncollidableTesterTestsNothing) {
    TProbe& killed = Probe("killed");
    TProbe& ghost = Probe("ghost");
    Probe("target");
    // All three probes share one rectangle, so without the early exit both testers would record
    // contacts.
    killed.Kill();
    ghost.Collidable = false;
    killed.CheckCollisions();
    ghost.CheckCollisions();
    EXPECT_TRUE(killed.Contacts.empty());
    EXPECT_TRUE(ghost.Contacts.empty());
}

TEST_F(SpriteEngine, ActorCreatedInAContactIsNotTestedInTheSameRun) {
    TProbe& ship = Probe("ship");
    Probe("target");
    // Create makes the engine's list grow while CheckCollisions is going through it, so the run
    // has to cope with that and stop at the actors it started with.
    ship.OnContact = [](TProbe& self, TSprite&) { self.Engine.Create<TProbe>("spawned"); };
    ship.CheckCollisions();
    EXPECT_EQ(ship.Contacts, (Strings{"target"}));
    // The third actor is "spawned": it exists straight away although it was not tested.
    EXPECT_EQ(Engine.Count(), 3);
}

// ---- removal ----

TEST_F(SpriteEngine, PurgeDeadDestroysTheLastKilledFirst) {
    TProbe& a = Probe("a");
    Probe("b");
    TProbe& c = Probe("c");
    TProbe& d = Probe("d");
    // The order of killing, c, a, d, differs from the order of creation on purpose, so the
    // expected d, a, c can come only from walking the dead list backwards.
    c.Kill();
    a.Kill();
    c.Kill();  // a second Kill changes nothing
    d.Kill();
    // Three and not four: the repeated Kill must not enter c twice, or the purge would destroy it
    // twice.
    EXPECT_EQ(Engine.DeadList().size(), 3u);
    EXPECT_TRUE(a.Dead());

    Log.Lines.clear();
    Engine.PurgeDead();
    EXPECT_EQ(Log.Lines, (Strings{"destroy d", "destroy a", "destroy c"}));
    EXPECT_EQ(CreationNames(Engine), (Strings{"b"}));
    // The purge has to clear the drawing order too, since that list holds plain pointers which
    // would otherwise dangle. The references a, c and d are no longer valid from here on.
    EXPECT_EQ(Names(Engine.DrawList()), (Strings{"b"}));
    EXPECT_TRUE(Engine.DeadList().empty());
}

TEST_F(SpriteEngine, KilledActorIsAdvancedUntilPurged) {
    TProbe& victim = Probe("victim");
    // The victim was created first, so it has had its turn by the time it is killed. "later" kills
    // itself within its own Advance, so Kill must not destroy the object on the spot.
    Probe("killer").OnAdvance = [&](TProbe&) { victim.Kill(); };
    TProbe& later = Probe("later");
    later.OnAdvance = [](TProbe& self) { self.Kill(); };
    Engine.MoveAll(20);
    // All three were advanced in this pass; the two killed ones leave in PurgeDead and not before.
    EXPECT_EQ(Log.Lines, (Strings{"advance victim", "advance killer", "advance later"}));
    Engine.PurgeDead();
    EXPECT_EQ(CreationNames(Engine), (Strings{"killer"}));
}

TEST_F(SpriteEngine, DestructorSeesOnlyLiveActors) {
    // A shot's destructor may look for its shooter among the engine's actors.
    TProbe& ship = Probe("ship");
    TProbe& shot = Probe("shot");
    Probe("other");
    Strings seen;
    // Runs inside the shot's destructor, by which time the engine must have taken the shot out of
    // both lists. Otherwise a search there would come across a half-destroyed object.
    shot.OnDestroy = [&](TProbe& self) {
        seen = CreationNames(self.Engine);
        seen.push_back("|");
        for (const std::string& name : Names(self.Engine.DrawList()))
            seen.push_back(name);
    };
    // The ship is killed first and so destroyed last. That is why the shot's destructor still
    // finds it, dead but whole.
    ship.Kill();
    shot.Kill();
    Engine.PurgeDead();
    EXPECT_EQ(seen, (Strings{"ship", "other", "|", "other", "ship"}));
}

TEST(SpriteEngineLifetime, EngineDestroysTheLastConstructedFirst) {
    // Declared outside the inner block so that it is still there when the engine's destruction
    // writes to it.
    TLog log;
    {
        TDXImageList images{TDXImageList::Empty{}};
        TSpriteEngine engine{images, BareHost};
        engine.Create<TProbe>("first", &log).SetZ(4);
        // Killed but never purged: the engine must still destroy it exactly once, and in its place
        // by creation, whatever its state or depth.
        engine.Create<TProbe>("second", &log).Kill();
        engine.Create<TProbe>("third", &log).SetZ(-4);
    }
    EXPECT_EQ(log.Lines, (Strings{"destroy third", "destroy second", "destroy first"}));
}

// ---- drawing ----

TEST_F(SpriteEngine, DrawAllSkipsActorsThatOnlyTouchTheSurface) {
    auto surface = MakeSurface(632, 476);
    // Pairs one pixel apart on each side. Left 631 still covers the last column of a surface 632
    // wide, 632 covers none; a rectangle from -9 to 1 covers pixel 0, one from -10 to 0 does not.
    const struct {
        TRect Bounds;
        bool Drawn;
    } cases[] = {
        {{631, 0, 641, 10}, true}, {{632, 0, 642, 10}, false}, {{0, 475, 10, 485}, true}, {{0, 476, 10, 486}, false},
        {{-9, -9, 1, 1}, true},    {{-10, 0, 0, 10}, false},   {{0, -10, 10, 0}, false},  {{-50, -50, 700, 500}, true},
    };
    for (const auto& c : cases)
        Probe(std::to_string(c.Bounds.Left) + "," + std::to_string(c.Bounds.Top), c.Bounds);

    // Without a surface there is nothing to draw on, so DrawAll must return without calling a
    // single actor.
    Engine.DrawAll();
    EXPECT_TRUE(Log.Lines.empty()) << "not initialised";

    Engine.Initialize(surface.get());
    EXPECT_EQ(Engine.SurfaceRect(), (TRect{0, 0, 632, 476}));
    Engine.DrawAll();
    Strings expected;
    // All at depth 0: the drawing order is the reverse of creation.
    for (int i = static_cast<int>(std::size(cases)) - 1; i >= 0; --i)
        if (cases[i].Drawn)
            expected.push_back("draw " + std::to_string(cases[i].Bounds.Left) + "," +
                               std::to_string(cases[i].Bounds.Top));
    // The lines are draw -50,-50, then -9,-9, then 0,475 and last 631,0.
    EXPECT_EQ(Log.Lines, expected);

    Log.Lines.clear();
    Engine.Finalize();
    // Finalize takes the surface away again, so the same actors are no longer drawn.
    Engine.DrawAll();
    EXPECT_TRUE(Log.Lines.empty()) << "finalised";
}

TEST_F(SpriteEngine, DrawAllGoesByAscendingDepth) {
    auto surface = MakeSurface(64, 64);
    Engine.Initialize(surface.get());
    Probe("front").SetZ(10);
    Probe("back").SetZ(-13);
    Probe("middle");
    Engine.DrawAll();
    EXPECT_EQ(Log.Lines, (Strings{"draw back", "draw middle", "draw front"}));
}

class ImageSpriteDrawing : public ::testing::Test {
protected:
    ImageSpriteDrawing() {
        // Two 4 x 3 patterns side by side.
        Item = &Images.Add(MakeItem("Pair", 8, 3, 4, 3, CountingPixels(8, 3)));
        // The picture gets the format of the surface it will be drawn on. Expected maps its
        // colours to that format as well, so the two can be compared pixel by pixel.
        Item->Restore(Surface->format);
        Engine.Initialize(Surface.get());
    }

    // What a pattern drawn with its top-left corner at (x, y) leaves on a cleared surface.
    TSurfacePtr Expected(int x, int y, int pattern) {
        // Built from palette and pixel bytes, one dot at a time, so it doesn't depend on the
        // drawing code under test.
        auto s = MakeSurface(Surface->w, Surface->h);
        SDL_FillRect(s.get(), nullptr, 0);
        const SDL_Rect r = Item->GetPatternRect(pattern);
        for (int py = 0; py < r.h; ++py)
            for (int px = 0; px < r.w; ++px) {
                const int tx = x + px, ty = y + py;
                // Does the clipping by hand: pixels beyond the surface are dropped, and the rest
                // keep their places.
                if (tx < 0 || ty < 0 || tx >= s->w || ty >= s->h) continue;
                const std::uint8_t index =
                    Item->Picture.Pixels[static_cast<std::size_t>((r.y + py) * Item->Width() + r.x + px)];
                SDL_Rect dot{tx, ty, 1, 1};
                SDL_FillRect(s.get(), &dot, Map(s.get(), Item->Picture.Palette[index]));
            }
        return s;
    }

    // Members are built in this order before the constructor body runs, so surface and engine are
    // ready when the body uses them.
    TSurfacePtr Surface = MakeSurface(20, 16);
    TDXImageList Images{TDXImageList::Empty{}};
    TSpriteEngine Engine{Images, BareHost};
    TPictureCollectionItem* Item = nullptr;
};

TEST_F(ImageSpriteDrawing, DrawsFrameTruncOfFramePosCentredInItsRectangle) {
    // The frame is moved by half the difference in size. A 9 x 8 rectangle at (3, 2) with a 4 x 3
    // frame gives 3 + 5 / 2 = 5 and 2 + 5 / 2 = 4. A 1 x 0 rectangle gives 3 + (-3) / 2 = 2 and 2
    // + (-3) / 2 = 1, as integer division drops the fraction; rounding down would give 1 and 0.
    const struct {
        const char* Name;
        double X, Y, FramePos;
        int Width, Height;
        int DrawX, DrawY, Pattern;  // Pattern -1: nothing drawn
    } cases[] = {
        {"frame 0 at its position", 3.7, 2.2, 0.0, 4, 3, 3, 2, 0},
        {"fraction of FramePos dropped", 3, 2, 1.99, 4, 3, 3, 2, 1},
        {"wider rectangle centres the frame", 3, 2, 1, 9, 8, 5, 4, 1},
        {"narrower rectangle: division toward zero", 3, 2, 0, 1, 0, 2, 1, 0},
        {"frame at the pattern count draws nothing", 3, 2, 2.0, 4, 3, 0, 0, -1},
        {"negative frame draws nothing", 3, 2, -1.0, 4, 3, 0, 0, -1},
        {"clipped at the top-left corner", -2.5, -1, 0, 4, 3, -2, -1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TImageSprite& s = Engine.Create<TProbeImage>();
        // The picture was added as "Pair", so the lookup must ignore case.
        s.SetImage("pair");
        EXPECT_EQ(s.ImageItem, Item);
        EXPECT_EQ(s.FrameCount, 2);
        // Set after SetImage so that the case's own size and frame are the ones in force.
        s.X = c.X, s.Y = c.Y, s.FramePos = c.FramePos, s.Width = c.Width, s.Height = c.Height;
        SDL_FillRect(Surface.get(), nullptr, 0);
        s.Draw(Surface.get());
        auto expected = c.Pattern < 0 ? MakeSurface(Surface->w, Surface->h) : Expected(c.DrawX, c.DrawY, c.Pattern);
        // Black all over, the same state the tested surface was cleared to, so one stray pixel
        // fails the case.
        if (c.Pattern < 0) SDL_FillRect(expected.get(), nullptr, 0);
        EXPECT_TRUE(SameSurface(Surface.get(), expected.get()));
        s.Kill();
        Engine.PurgeDead();
    }
}

// ---- animation ----

struct TAnimationCase {
    const char* Name;
    int FrameCount;
    bool Looped;
    double Start;
    double Speed;
    int Steps;
    double Pos;
    double SpeedAfter;
    bool Exact;
};

TEST(Animation, StepsAsTheFrameLoopDrivesIt) {
    // Each step adds speed times 20, here 0.3. Over 5 frames, step 16 reaches 4.8 and step 17
    // would reach 5.1, so the position becomes the last frame, 4, and the speed 0. Looped over 4
    // frames, step 14 gives 4.2 and wraps to 0.2, a single step of 6 wraps to 2, and 0.1 - 0.3 =
    // -0.2 wraps to 3.8.
    const TAnimationCase cases[] = {
        {"5 frames, 13th step still frame 3", 5, false, 0, 0.015, 13, 3.9, 0.015, false},
        {"5 frames, frame 4 from the 14th step", 5, false, 0, 0.015, 14, 4.2, 0.015, false},
        {"5 frames, 16th step not yet clamped", 5, false, 0, 0.015, 16, 4.8, 0.015, false},
        {"5 frames, clamped at the 17th step", 5, false, 0, 0.015, 17, 4.0, 0.0, true},
        {"5 frames, stays on the last frame", 5, false, 0, 0.015, 100, 4.0, 0.0, true},
        {"1 frame, 3rd step", 1, false, 0, 0.015, 3, 0.9, 0.015, false},
        {"1 frame, clamped at the 4th step", 1, false, 0, 0.015, 4, 0.0, 0.0, true},
        {"not looped, backwards stops at 0", 5, false, 0.1, -0.015, 1, 0.0, 0.0, true},
        {"looped 4 frames, 13th step", 4, true, 0, 0.015, 13, 3.9, 0.015, false},
        {"looped 4 frames wraps keeping the fraction", 4, true, 0, 0.015, 14, 0.2, 0.015, false},
        {"looped, far beyond the count", 4, true, 0, 0.3, 1, 2.0, 0.3, false},
        {"looped backwards wraps to the end", 4, true, 0.1, -0.015, 1, 3.8, -0.015, false},
        {"looped without frames stays at 0", 0, true, 2.5, 0.015, 1, 0.0, 0.015, true},
    };
    TDXImageList images{TDXImageList::Empty{}};
    TSpriteEngine engine{images, BareHost};
    for (const TAnimationCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TImageSprite& s = engine.Create<TProbeImage>();
        s.FrameCount = c.FrameCount;
        s.FrameLooped = c.Looped;
        s.FramePos = c.Start;
        s.FrameSpeed = c.Speed;
        for (int i = 0; i < c.Steps; ++i)
            s.Advance(20);
        // Clamped positions are assigned and can be compared exactly. Sums of many 0.3 steps carry
        // rounding errors and need the tolerance.
        if (c.Exact)
            EXPECT_EQ(s.FramePos, c.Pos);
        else
            EXPECT_NEAR(s.FramePos, c.Pos, 1e-9);
        // An exact comparison works here because the speed is either untouched or set to 0.
        EXPECT_EQ(s.FrameSpeed, c.SpeedAfter);
    }
}

TEST(Animation, ExplosionSwitchTakesThePictureAndRestartsTheAnimation) {
    TDXImageList images{TDXImageList::Empty{}};
    images.Add(MakeItem("Meteor", 10, 12, 0, 0, CountingPixels(10, 12)));
    // 170 pixels in patterns 34 wide make the 5 frames expected below.
    images.Add(MakeItem("Explode1", 170, 34, 34, 34, CountingPixels(170, 34)));
    TSpriteEngine engine{images, BareHost};
    TImageSprite& s = engine.Create<TProbeImage>();
    s.SetImage("Meteor");
    s.X = 17.5, s.Y = -3.25;
    // None of these is the value an explosion starts with, so the checks below can't pass merely
    // because the switch left a field alone.
    s.FrameLooped = true, s.FramePos = 0.9, s.FrameSpeed = 0.03;

    SwitchToExplosion(s, "Explode1");
    EXPECT_EQ(s.ImageItem, &images.FindImage("Explode1"));
    EXPECT_EQ(s.Width, 34);
    EXPECT_EQ(s.Height, 34);
    EXPECT_EQ(s.FrameCount, 5);
    EXPECT_FALSE(s.FrameLooped);
    EXPECT_EQ(s.FrameSpeed, 0.015);
    EXPECT_EQ(s.FramePos, 0);
    // The position stays as it was, fraction included, though the size changes: the explosion
    // keeps the old top-left corner and is not centred again.
    EXPECT_EQ(s.X, 17.5);
    EXPECT_EQ(s.Y, -3.25);
    EXPECT_TRUE(s.Collidable) << "left to the enemy";
}

TEST(Cos256, IsTheTableCosine) {
    // A full turn is 256 steps, so 64 is a quarter turn, 128 a half and 32 is 45 degrees, whose
    // cosine is the root of 0.5. Angles outside 0..255 wrap both ways: 320 is 64 and -1 is 255.
    EXPECT_EQ(Cos256(0), 1.0);
    // The cosine of a quarter turn is not exactly 0 in double arithmetic, hence the tolerance.
    EXPECT_NEAR(Cos256(64), 0.0, 1e-15);
    EXPECT_EQ(Cos256(128), -1.0);
    EXPECT_EQ(Cos256(320), Cos256(64));
    EXPECT_EQ(Cos256(256), Cos256(0));
    EXPECT_EQ(Cos256(-1), Cos256(255));
    EXPECT_DOUBLE_EQ(Cos256(32), std::sqrt(0.5));
}

// ---- the cell map ----

class TProbeBackground : public TBackgroundSprite {
public:
    using TBackgroundSprite::TBackgroundSprite;
    std::string_view ClassName() const override { return "TProbeBackground"; }
};

TEST(BackgroundMap, SizeAndCellRules) {
    TDXImageList images{TDXImageList::Empty{}};
    TSpriteEngine engine{images, BareHost};
    TBackgroundSprite& map = engine.Create<TProbeBackground>();
    EXPECT_FALSE(map.Collidable);
    EXPECT_EQ(map.Cell(0, 0), -1) << "no map yet";

    map.SetMapSize(200, 10);
    EXPECT_EQ(map.Cell(0, 0), 0);
    EXPECT_EQ(map.Cell(199, 9), 0) << "a new map shows pattern 0";
    map.SetCell(199, 9, 7);
    map.SetCell(3, 4, -1);
    // Setting the same size again must not reset the map, so an actor may repeat the call without
    // losing its cells.
    map.SetMapSize(200, 10);
    EXPECT_EQ(map.Cell(199, 9), 7) << "the same size keeps the cells";
    EXPECT_EQ(map.Cell(3, 4), -1);

    const struct {
        int Column, Row;
    } outside[] = {{200, 0}, {0, 10}, {-1, 0}, {0, -1}, {200, 10}, {-2147483647 - 1, 0}};
    for (const auto& o : outside) {
        // Row and column have to be checked separately. With cells stored row after row, column
        // 200 of row 0 would otherwise land on column 0 of row 1.
        map.SetCell(o.Column, o.Row, 5);
        EXPECT_EQ(map.Cell(o.Column, o.Row), -1) << o.Column << ", " << o.Row;
    }
    // Nothing wrote a 5 inside the map before, so one found here would come from a write that
    // slipped in from outside.
    int written = 0;
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 200; ++c)
            written += map.Cell(c, r) == 5;
    EXPECT_EQ(written, 0) << "writes outside the map land nowhere";

    // A different size starts a new map filled with 0, and the old bounds no longer count.
    map.SetMapSize(3, 2);
    EXPECT_EQ(map.MapColumns(), 3);
    EXPECT_EQ(map.Cell(2, 1), 0);
    EXPECT_EQ(map.Cell(3, 0), -1);

    // If either side is zero or negative the whole map is empty, and both sides then read 0.
    map.SetMapSize(0, 10);
    EXPECT_EQ(map.MapColumns(), 0);
    EXPECT_EQ(map.MapRows(), 0);
    EXPECT_EQ(map.Cell(0, 0), -1);
    map.SetMapSize(5, -1);
    EXPECT_EQ(map.MapRows(), 0);
}

// A 5 x 3 map of 6 x 4 cells (not square, so columns and rows cannot be mixed up) from a picture
// of 3 x 2 patterns with black pixels in it, on a surface that is not a whole number of cells.
class TiledDrawing : public ::testing::Test {
protected:
    static constexpr int W = 6, H = 4, Columns = 5, Rows = 3;

    TiledDrawing() {
        // The picture is 18 x 8 pixels. Every fifth one is then set to position 0, so the patterns
        // have holes through which the background must show.
        std::vector<std::uint8_t> pixels = CountingPixels(3 * W, 2 * H);
        for (std::size_t i = 0; i < pixels.size(); i += 5)
            pixels[i] = 0;
        Item = &Images.Add(MakeItem("Tiles", 3 * W, 2 * H, W, H, pixels));
        Item->Restore(Surface->format);
        Layer.ImageItem = Item;
        Layer.Tiled = true;
        // Must come before the cells are filled, since SetCell ignores places outside the map.
        // There are six patterns, 0 to 5, so 6, 99, -1 and -7 are cells that draw nothing.
        Layer.SetMapSize(Columns, Rows);
        // Every kind of cell: all six patterns, empty, the pattern count and beyond, negative.
        const int values[Columns * Rows] = {0, 1, 2, 3, 4, 5, -1, 6, 99, -7, 5, 0, 3, -1, 1};
        for (int r = 0; r < Rows; ++r)
            for (int c = 0; c < Columns; ++c)
                Layer.SetCell(c, r, values[c + r * Columns]);
    }

    // The % operator keeps the sign of the left side, so -3 % 30 is -3; adding 30 and taking the
    // rest again gives 27, a place inside the map.
    static std::int64_t FloorMod(std::int64_t a, std::int64_t m) { return ((a % m) + m) % m; }

    // Every surface pixel worked out on its own: which copy of which cell covers it.
    TSurfacePtr Reference(double x, double y) {
        auto s = MakeSurface(Surface->w, Surface->h);
        SDL_FillRect(s.get(), nullptr, Background);
        // 64 bits are needed because the positions tried go up to 1e18, far beyond what an int
        // holds.
        const auto x0 = static_cast<std::int64_t>(std::trunc(x));
        const auto y0 = static_cast<std::int64_t>(std::trunc(y));
        for (int py = 0; py < s->h; ++py)
            for (int px = 0; px < s->w; ++px) {
                // Goes from the surface pixel back to the map. With X 3, surface column 0 becomes
                // -3 and wraps to 27, which is map column 4 and pixel column 3 of its pattern.
                const std::int64_t mx = FloorMod(px - x0, Columns * W), my = FloorMod(py - y0, Rows * H);
                const int value = Layer.Cell(static_cast<int>(mx / W), static_cast<int>(my / H));
                if (value < 0 || value >= Item->GetPatternCount()) continue;
                const SDL_Rect r = Item->GetPatternRect(value);
                const std::uint8_t index =
                    Item->Picture.Pixels[static_cast<std::size_t>((r.y + my % H) * Item->Width() + r.x + mx % W)];
                // Position 0 is transparent, so the background set at the start stays visible
                // there.
                if (index == 0) continue;
                SDL_Rect dot{px, py, 1, 1};
                SDL_FillRect(s.get(), &dot, Map(s.get(), Item->Picture.Palette[index]));
            }
        return s;
    }

    void DrawAt(double x, double y) {
        Layer.X = x;
        Layer.Y = y;
        // Cleared before each drawing, so pixels the layer leaves out show the background and not
        // the previous picture.
        SDL_FillRect(Surface.get(), nullptr, Background);
        Layer.Draw(Surface.get());
    }

    // 37 x 29 is one pixel more than 6 x 7 cells and larger than the 30 x 12 pixel map, so both
    // repetition and cells cut at the edge occur in each drawing.
    TSurfacePtr Surface = MakeSurface(37, 29);
    std::uint32_t Background = SDL_MapRGB(Surface->format, 10, 20, 200);
    TDXImageList Images{TDXImageList::Empty{}};
    TSpriteEngine Engine{Images, BareHost};
    TPictureCollectionItem* Item = nullptr;
    // Belongs to the engine, so it has to be declared after it.
    TBackgroundSprite& Layer = Engine.Create<TProbeBackground>();
};

TEST_F(TiledDrawing, CoversTheSurfaceWhateverThePosition) {
    // Includes positions just inside, exactly at and just past one map size of 30 x 12, fractions,
    // and values at and beyond the limits of a 32-bit int, where converting too early would
    // overflow.
    const struct {
        double X, Y;
    } positions[] = {
        {0, 0},
        {3, 2},
        {-3, -2},
        {29, 11},
        {-0.5, 10.99},
        {-31, -13},
        {30, 12},
        {1e9 + 0.7, -3e9},
        {-2.5e12, 7e15},
        {2147483647.0, -2147483648.0},
        {12345.678, 1e18},
    };
    for (const auto& p : positions) {
        SCOPED_TRACE(::testing::Message() << "X " << p.X << ", Y " << p.Y);
        DrawAt(p.X, p.Y);
        auto expected = Reference(p.X, p.Y);
        EXPECT_TRUE(SameSurface(Surface.get(), expected.get()));
    }
}

TEST_F(TiledDrawing, RepeatsEveryMapHeightAndTruncates) {
    auto snapshot = [&](double x, double y) {
        DrawAt(x, y);
        // DrawAt reuses a single surface, so each result is copied before the next drawing
        // replaces it.
        auto copy = MakeSurface(Surface->w, Surface->h);
        SDL_BlitSurface(Surface.get(), nullptr, copy.get(), nullptr);
        return copy;
    };
    auto base = snapshot(2, 10);
    EXPECT_TRUE(SameSurface(snapshot(2, 10 + Rows * H).get(), base.get()));
    EXPECT_TRUE(SameSurface(snapshot(2 - Columns * W, 10).get(), base.get()));
    EXPECT_TRUE(SameSurface(snapshot(2.9, 10.99).get(), base.get()));
    // Shows that the equalities above mean something: a shift of one pixel does change the
    // picture.
    EXPECT_FALSE(SameSurface(snapshot(2, 11).get(), base.get()));
}

TEST_F(TiledDrawing, DrawsNothingWithoutPictureOrCells) {
    Layer.ImageItem = nullptr;
    DrawAt(0, 0);
    // One pixel is enough: at (1, 1) pattern 0 has palette position 20, which is neither
    // transparent nor the background colour, so a drawn layer would show there.
    EXPECT_EQ(PixelAt(Surface.get(), 1, 1), Background);
    // The picture is put back so that the missing cells alone can be the reason nothing is drawn.
    Layer.ImageItem = Item;
    Layer.SetMapSize(0, 10);
    DrawAt(0, 0);
    for (int y = 0; y < Surface->h; ++y)
        for (int x = 0; x < Surface->w; ++x)
            ASSERT_EQ(PixelAt(Surface.get(), x, y), Background);
}

TEST_F(TiledDrawing, BoundsAreTheWholeSurfaceSoDrawAllAlwaysDrawsIt) {
    // The bounds come from the engine's surface, so it has to be set before they are read.
    Engine.Initialize(Surface.get());
    Layer.X = 1e6;
    Layer.Y = -1e6;
    // X and Y only shift the pattern within the surface. If the bounds followed them, DrawAll
    // would skip the layer as lying outside.
    EXPECT_EQ(Layer.BoundsRect(), (TRect{0, 0, 37, 29}));
    SDL_FillRect(Surface.get(), nullptr, Background);
    Engine.DrawAll();
    auto expected = Reference(1e6, -1e6);
    EXPECT_TRUE(SameSurface(Surface.get(), expected.get()));
}

}  // namespace
}  // namespace velkaron
