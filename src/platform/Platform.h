// The services under the main form: the SDL ones in the game, the headless ones elsewhere.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

#include "platform/Clock.h"
#include "platform/DXInput.h"
#include "platform/Display.h"
#include "platform/Sound.h"
#include "platform/Window.h"

namespace velkaron {

// The backends a main form is built on, and where it keeps HiScore.tab.
struct TPlatform {
    IClock& Clock;
    IDisplayBackend& Display;
    IInputBackend& Input;
    ISoundBackend& Sound;
    IWindowBackend& Window;
    std::filesystem::path WorkingDirectory{"."};  // where HiScore.tab lives
    std::optional<std::uint32_t> RandomSeed;      // none: seeded from the clock
};

}  // namespace velkaron
