// Actors as bytes and back: the little-endian writer and reader every actor's SaveState and
// LoadState use, the registry that builds an actor from its class name, and the errors of a
// snapshot that cannot be taken back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "base/LittleEndian.h"
#include "engine/SpriteEngine.h"

namespace velkaron {

// A snapshot that cannot be restored: cut short, a value out of range, an unknown class or picture.
class ESnapshotError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Passed to the constructors of the actors whose ordinary constructor draws random numbers or
// places the actor: a restore fills in every field itself and must not move the generator.
struct TRestoring {};

// Appends little-endian values to a byte buffer.
class TStateWriter {
public:
    TStateWriter(std::vector<std::uint8_t>& out, const TSpriteEngine& engine) : Out(out), Engine(engine) {}

    void U8(std::uint8_t v) { Out.push_back(v); }
    void Bool(bool v) { U8(v ? 1 : 0); }
    void U32(std::uint32_t v) { le::Put32(Out, v); }
    void I32(std::int32_t v) { U32(static_cast<std::uint32_t>(v)); }
    void U64(std::uint64_t v) { le::Put64(Out, v); }
    void F64(double v);
    // A length byte and the bytes; at most 255.
    void Text(std::string_view text);
    // The picture's name, or an empty name for none.
    void Picture(const TPictureCollectionItem* picture);
    // Another actor as its place in the engine's creation order, -1 for none.
    void Actor(const TSprite* actor);

    std::size_t Size() const { return Out.size(); }
    std::vector<std::uint8_t>& Bytes() { return Out; }

private:
    std::vector<std::uint8_t>& Out;
    const TSpriteEngine& Engine;
};

// Reads what TStateWriter wrote. Every read checks what remains and every value its range, so any
// bytes give either the values or an ESnapshotError naming the byte.
class TStateReader final : public TByteReader {
public:
    TStateReader(std::span<const std::uint8_t> bytes, TSpriteEngine& engine) : TByteReader(bytes), Engine(engine) {}

    bool Bool();
    std::int32_t I32(std::int32_t min, std::int32_t max);
    // Finite and within +-limit.
    double F64(double limit);
    // The game's numbers: a position or animation step; a speed or a factor of one; an age or a
    // count of things; a number that may go below zero. Far wider than play ever takes them,
    // narrow enough that no frame after can carry a position past what an int holds.
    double Real() { return F64(1e9); }
    double Speed() { return F64(1e3); }
    std::int32_t Count() { return I32(0, 1000000000); }
    std::int32_t Signed() { return I32(-1000000000, 1000000000); }
    std::string Text();
    // A picture of the engine's image list, by its exact name; nullptr for an empty name.
    TPictureCollectionItem* Picture();
    // An actor restored before this one, of class T (or a subclass); nullptr for -1.
    template <class T>
    T* Actor() {
        TSprite* actor = AnyActor();
        if (!actor) return nullptr;
        T* typed = dynamic_cast<T*>(actor);
        if (!typed) Fail("an actor of the wrong class");
        return typed;
    }

    std::size_t Offset() const { return At; }
    [[noreturn]] void Fail(const std::string& what) const;

    // The actors restored so far, in creation order: what Actor() may refer to.
    std::vector<TSprite*> Restored;
    // Offsets in messages count from here (the snapshot's place in a larger buffer).
    std::size_t Base = 0;

private:
    [[noreturn]] void CutShort(std::size_t n) const override;
    TSprite* AnyActor();

    TSpriteEngine& Engine;
};

// The classes a snapshot may name, each with the way to build an empty one in an engine for a
// restore, and the way the game makes a new one.
class TActorRegistry {
public:
    using TFactory = TSprite& (*)(TSpriteEngine& engine);

    template <class T>
    void Add(std::string_view className) {
        Classes[std::string(className)] = {&Restore<T>, &Make<T>};
    }
    // For a restore: nullptr when the class is not registered.
    TFactory Find(std::string_view className) const;
    // As the game makes one, with its ordinary constructor: nullptr when the class is not registered.
    TFactory Maker(std::string_view className) const;

private:
    template <class T>
    static TSprite& Restore(TSpriteEngine& engine);
    template <class T>
    static TSprite& Make(TSpriteEngine& engine) {
        return engine.Create<T>();
    }

    struct TEntry {
        TFactory Restore;
        TFactory Make;
    };
    std::map<std::string, TEntry, std::less<>> Classes;
};

template <class T>
TSprite& TActorRegistry::Restore(TSpriteEngine& engine) {
    if constexpr (std::is_constructible_v<T, TSpriteEngine&, TRestoring>)
        return engine.Create<T>(TRestoring{});
    else
        return engine.Create<T>();
}

}  // namespace velkaron
