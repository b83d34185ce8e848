// The program's one random generator: a 32-bit linear congruential sequence, scaled into range.
#pragma once

#include <cstdint>

namespace velkaron {

// The game's one random generator: star cells, planets, the looks of meteors and light ships.
class TRandom {
public:
    std::uint32_t Seed = 0;

    // A uniformly drawn integer from 0 to n - 1 (0 when n <= 0).
    int Random(int n) {
        Seed = Seed * 134775813u + 1u;
        if (n <= 0) return 0;
        return static_cast<int>((static_cast<std::uint64_t>(Seed) * static_cast<std::uint32_t>(n)) >> 32);
    }
};

}  // namespace velkaron
