// Millisecond clock behind the frame timer; the headless one only moves when told to.
#pragma once

#include <cstdint>

namespace velkaron {

// The time the frame timer and waited sounds go by.
class IClock {
public:
    virtual ~IClock() = default;
    virtual std::uint32_t Milliseconds() = 0;
    // Blocks the thread; used by waited sounds.
    virtual void Sleep(std::uint32_t ms) = 0;
};

}  // namespace velkaron
