/*
 * Writes an engine's actors to bytes and builds them again from those bytes. SaveActors puts down
 * each actor in creation order as class name, depth, field size and fields, then the drawing order
 * and the killed actors as creation indices; LoadActors reads in that same order, building each
 * actor through the registry. SaveState and LoadState of a class must therefore handle the same
 * fields in the same sequence. Actors refer to each other by creation index, so a reference can be
 * taken back only once its target is in Restored. A bad value throws ESnapshotError and may leave
 * the engine partly filled.
 */
#include "engine/Snapshot.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "platform/ImageList.h"

namespace velkaron {

namespace {

// More actors than the game ever holds by far; a count beyond it is a broken snapshot.
constexpr std::uint32_t MaxActors = 100000;
// A star layer's map: columns times rows.
constexpr std::uint32_t MaxCells = 1 << 20;

}  // namespace

// ---- TStateWriter ----

void TStateWriter::F64(double v) {
    // memcpy rather than std::bit_cast: the browser build's C++ library has none.
    std::uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    U64(bits);
}

void TStateWriter::Text(std::string_view text) {
    const std::size_t n = std::min<std::size_t>(text.size(), 255);
    U8(static_cast<std::uint8_t>(n));
    Out.insert(Out.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n));
}

void TStateWriter::Picture(const TPictureCollectionItem* picture) {
    Text(picture ? std::string_view(picture->Name) : std::string_view());
}

void TStateWriter::Actor(const TSprite* actor) {
    // An actor the engine does not hold also gives -1 and so reads back as none.
    I32(actor ? Engine.IndexOf(actor) : -1);
}

// ---- TStateReader ----

void TStateReader::Fail(const std::string& what) const {
    throw ESnapshotError("snapshot byte " + std::to_string(Base + At) + ": " + what);
}

void TStateReader::CutShort(std::size_t n) const {
    Fail("cut short (" + std::to_string(n) + " more bytes needed, " + std::to_string(Remaining()) + " left)");
}

bool TStateReader::Bool() {
    const std::uint8_t v = U8();
    if (v > 1) {
        // Back to the flag itself, since Fail names the byte at At.
        --At;
        Fail("a flag of " + std::to_string(v));
    }
    return v == 1;
}

std::int32_t TStateReader::I32(std::int32_t min, std::int32_t max) {
    const auto v = static_cast<std::int32_t>(U32());
    if (v < min || v > max) {
        At -= 4;
        Fail("a value of " + std::to_string(v) + " outside " + std::to_string(min) + ".." + std::to_string(max));
    }
    return v;
}

double TStateReader::F64(double limit) {
    const std::uint64_t bits = U64();
    double v = 0;
    std::memcpy(&v, &bits, sizeof v);
    // The finite test is needed for a NaN, which would pass the limit because comparing it gives
    // false.
    if (!std::isfinite(v) || std::fabs(v) > limit) {
        At -= 8;
        Fail("a number out of range");
    }
    return v;
}

std::string TStateReader::Text() {
    const std::size_t n = U8();
    const auto p = Take(n);
    return std::string(p.begin(), p.end());
}

TPictureCollectionItem* TStateReader::Picture() {
    // The name's length varies, so its start is kept for the error's byte.
    const std::size_t at = At;
    const std::string name = Text();
    if (name.empty()) return nullptr;
    // Found without regard to case, but a snapshot only ever holds the list's own spelling.
    TPictureCollectionItem* picture = nullptr;
    // FindImage throws on an unknown name; caught here, that leaves picture null and becomes a
    // snapshot error below.
    try {
        picture = &Engine.Images.FindImage(name);
    } catch (const std::runtime_error&) {
    }
    if (!picture || picture->Name != name) {
        At = at;
        Fail("no picture named '" + name + "'");
    }
    return picture;
}

TSprite* TStateReader::AnyActor() {
    const std::int32_t index = I32(-1, INT32_MAX);
    if (index < 0) return nullptr;
    // LoadActors adds an actor to Restored before loading its fields, so a reference to itself is
    // accepted but one to a later actor is not.
    if (static_cast<std::size_t>(index) >= Restored.size()) {
        At -= 4;
        Fail("actor " + std::to_string(index) + " is not one restored before");
    }
    return Restored[static_cast<std::size_t>(index)];
}

// ---- TActorRegistry ----

TActorRegistry::TFactory TActorRegistry::Find(std::string_view className) const {
    const auto found = Classes.find(className);
    return found == Classes.end() ? nullptr : found->second.Restore;
}

TActorRegistry::TFactory TActorRegistry::Maker(std::string_view className) const {
    const auto found = Classes.find(className);
    return found == Classes.end() ? nullptr : found->second.Make;
}

// ---- The fields of the engine's own classes ----

void TSprite::SaveState(TStateWriter& out) const {
    out.F64(X);
    out.F64(Y);
    out.I32(Width);
    out.I32(Height);
    out.Bool(Collidable);
}

void TSprite::LoadState(TStateReader& in) {
    X = in.Real();
    Y = in.Real();
    Width = in.I32(0, 1 << 16);
    Height = in.I32(0, 1 << 16);
    Collidable = in.Bool();
}

void TImageSprite::SaveState(TStateWriter& out) const {
    TSprite::SaveState(out);
    out.Picture(ImageItem);
    out.I32(FrameCount);
    out.Bool(FrameLooped);
    out.F64(FramePos);
    out.F64(FrameSpeed);
}

void TImageSprite::LoadState(TStateReader& in) {
    TSprite::LoadState(in);
    ImageItem = in.Picture();
    FrameCount = in.I32(0, 1 << 16);
    // A pictured actor's size is always its picture's: a larger one would collect or hit more.
    if (ImageItem && (Width != ImageItem->GetPatternWidth() || Height != ImageItem->GetPatternHeight() ||
                      FrameCount != ImageItem->GetPatternCount()))
        in.Fail(std::string(ClassName()) + " of " + std::to_string(Width) + " by " + std::to_string(Height) + " in " +
                std::to_string(FrameCount) + " patterns, not its picture's " + std::to_string(ImageItem->GetPatternWidth()) +
                " by " + std::to_string(ImageItem->GetPatternHeight()) + " in " +
                std::to_string(ImageItem->GetPatternCount()));
    FrameLooped = in.Bool();
    // A FramePos beyond the picture's patterns is taken as it is; Draw skips such a frame.
    FramePos = in.Real();
    FrameSpeed = in.Speed();
}

void TBackgroundSprite::SaveState(TStateWriter& out) const {
    TSprite::SaveState(out);
    out.Picture(ImageItem);
    out.Bool(Tiled);
    out.I32(FMapColumns);
    out.I32(FMapRows);
    // No cell count is written: the reader takes it from columns times rows.
    for (const std::int32_t cell : Cells)
        out.I32(cell);
}

void TBackgroundSprite::LoadState(TStateReader& in) {
    TSprite::LoadState(in);
    ImageItem = in.Picture();
    Tiled = in.Bool();
    const std::int32_t columns = in.I32(0, MaxCells);
    const std::int32_t rows = in.I32(0, MaxCells);
    // In 64 bits, because two sides of 2^20 each pass the range checks and their product, 2^40,
    // would overflow an int.
    const std::uint64_t cells = static_cast<std::uint64_t>(columns) * static_cast<std::uint64_t>(rows);
    // Checked before the map is made: a count the bytes cannot hold is no map.
    if (cells > MaxCells || cells * 4 > in.Remaining() || (cells == 0 && columns + rows != 0))
        in.Fail("a map of " + std::to_string(columns) + " by " + std::to_string(rows));
    // A map of 0 by 5 was refused above, because SetMapSize would quietly make it 0 by 0.
    // Afterwards Cells holds exactly columns times rows entries, the number read below.
    SetMapSize(columns, rows);
    for (std::int32_t& cell : Cells)
        cell = in.I32(INT32_MIN, INT32_MAX);
}

// ---- TSpriteEngine ----

int TSpriteEngine::IndexOf(const TSprite* sprite) const {
    for (std::size_t i = 0; i < List.size(); ++i)
        if (List[i].get() == sprite) return static_cast<int>(i);
    return -1;
}

void TSpriteEngine::Clear() {
    // The lists are emptied by search, not by depth: after a failed restore an actor's depth may
    // not be the one it is filed under.
    FDeadList.clear();
    while (!List.empty()) {
        std::unique_ptr<TSprite> sprite = std::move(List.back());
        List.pop_back();
        std::erase(FDrawList, sprite.get());
        sprite.reset();
    }
    FDrawList.clear();
}

void TSpriteEngine::SaveActors(TStateWriter& out) const {
    out.U32(static_cast<std::uint32_t>(List.size()));
    // A reference to the vector, not to its storage, so it stays good while the fields make the
    // buffer grow.
    std::vector<std::uint8_t>& bytes = out.Bytes();
    for (const auto& sprite : List) {
        out.Text(sprite->ClassName());
        out.I32(sprite->FZ);
        // Each actor's fields carry their length, so a reader can tell a field too many or too few.
        const std::size_t sizeAt = out.Size();
        // Holds the place of the size, which is known only after the fields are written.
        out.U32(0);
        sprite->SaveState(out);
        // Without the four size bytes themselves: with the size at 20 and a plain TSprite's 25
        // bytes of fields (8 + 8 + 4 + 4 + 1), the buffer ends at 49 and 49 - 20 - 4 = 25.
        const auto size = static_cast<std::uint32_t>(out.Size() - sizeAt - 4);
        for (int i = 0; i < 4; ++i)
            bytes[sizeAt + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(size >> (8 * i));
    }
    // Depth alone would not bring this order back: among equal depths it depends on when each
    // actor was filed.
    for (const TSprite* sprite : FDrawList)
        out.I32(IndexOf(sprite));
    // Kept in list order, because PurgeDead destroys from the back and LoadActors kills in the
    // order read.
    out.U32(static_cast<std::uint32_t>(FDeadList.size()));
    for (const TSprite* sprite : FDeadList)
        out.I32(IndexOf(sprite));
}

void TSpriteEngine::LoadActors(TStateReader& in, const TActorRegistry& classes) {
    Clear();
    const std::uint32_t count = in.U32();
    // Each actor takes at least its name's length, its depth and its size.
    if (count > MaxActors || count > in.Remaining() / 9) in.Fail(std::to_string(count) + " actors");
    in.Restored.clear();
    // Reserved only after the check above, so a broken count cannot ask for a huge block; with 90
    // bytes left, for instance, at most 10 actors pass.
    in.Restored.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::size_t nameAt = in.Offset();
        const std::string name = in.Text();
        const TActorRegistry::TFactory build = classes.Find(name);
        if (!build) in.Fail("no actor class named '" + name + "' (at byte " + std::to_string(in.Base + nameAt) + ")");
        const std::int32_t z = in.I32(INT32_MIN, INT32_MAX);
        const std::uint32_t size = in.U32();
        if (size > in.Remaining()) in.Fail("an actor of " + std::to_string(size) + " bytes");
        // The stated end of the fields; LoadState must stop exactly here or the restore fails.
        const std::size_t end = in.Offset() + size;
        TSprite& sprite = build(*this);
        // Filed at its depth only once the whole drawing order is read, below.
        std::erase(FDrawList, &sprite);
        // Set directly: SetZ would file the actor in FDrawList at once.
        sprite.FZ = z;
        in.Restored.push_back(&sprite);
        sprite.LoadState(in);
        if (in.Offset() != end)
            in.Fail(std::string(sprite.ClassName()) + "'s fields end " +
                    (in.Offset() < end ? "before" : "after") + " their size");
    }

    // The drawing order: every actor once, by depth, in the order the engine had them.
    std::vector<TSprite*> drawing;
    drawing.reserve(count);
    std::vector<bool> seen(count, false);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::int32_t index = in.I32(0, static_cast<std::int32_t>(count) - 1);
        if (seen[static_cast<std::size_t>(index)]) in.Fail("actor " + std::to_string(index) + " drawn twice");
        seen[static_cast<std::size_t>(index)] = true;
        TSprite* sprite = List[static_cast<std::size_t>(index)].get();
        // Equal depths are accepted in either order; RemoveDrawing and InsertDrawing use a binary
        // search and need the list sorted by depth.
        if (!drawing.empty() && drawing.back()->FZ > sprite->FZ) in.Fail("the drawing order is not by depth");
        drawing.push_back(sprite);
    }
    // As many different indices as there are actors, each below count, name every actor once, so
    // the list is complete.
    FDrawList = std::move(drawing);

    const std::uint32_t dead = in.U32();
    if (dead > count) in.Fail(std::to_string(dead) + " killed actors of " + std::to_string(count));
    for (std::uint32_t i = 0; i < dead; ++i) {
        const std::int32_t index = in.I32(0, static_cast<std::int32_t>(count) - 1);
        TSprite& sprite = *List[static_cast<std::size_t>(index)];
        if (sprite.FDead) in.Fail("actor " + std::to_string(index) + " killed twice");
        // Kill sets FDead, which the test above relies on, and appends to FDeadList, so the saved
        // order of the killed returns.
        sprite.Kill();
    }
}

}  // namespace velkaron
