// The real millisecond clock, and the instant a given millisecond begins, so the message loop can
// sleep until a frame is due to the fraction of a millisecond rather than up to one late.
#pragma once

#include <SDL2/SDL_timer.h>

#include <chrono>
#include <cstdint>

#include "platform/Clock.h"

namespace velkaron::sdl {

class TSdlClock : public IClock {
public:
    using TInstant = std::chrono::steady_clock::time_point;

    // Wraps after 49 days, like the clock the frame timer was written for; it only takes differences.
    std::uint32_t Milliseconds() override { return static_cast<std::uint32_t>(Elapsed()); }
    void Sleep(std::uint32_t ms) override { SDL_Delay(ms); }

    // The moment Milliseconds() turns to ms, taken within half the clock's range of now.
    TInstant InstantOf(std::uint32_t ms) const {
        const std::int64_t elapsed = Elapsed();
        const auto ahead = static_cast<std::int32_t>(ms - static_cast<std::uint32_t>(elapsed));
        return Start + std::chrono::milliseconds(elapsed + ahead);
    }

private:
    std::int64_t Elapsed() const {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - Start).count();
    }
    TInstant Start = std::chrono::steady_clock::now();
};

}  // namespace velkaron::sdl
