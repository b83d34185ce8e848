// The two text faces built into the program, so that every screen reads the same on a machine
// whose fonts cannot be found, and on the builds that have no font configuration at all.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace velkaron::assets {

struct TBuiltInFace {
    std::string_view Family;
    std::span<const std::uint8_t> Bytes;  // a TrueType file
};

// Liberation Sans for "Arial", whose metrics it shares; DejaVu Sans for any other name ("Dungeon").
TBuiltInFace BuiltInFace(std::string_view face);

}  // namespace velkaron::assets
