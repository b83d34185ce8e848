// The synthesised sound effects.
#pragma once

#include <string_view>

#include "assets/Wav.h"

namespace make_assets {

// The sound of that catalogue name, rate samples per second, exactly bytes samples long.
velkaron::assets::PcmWave MakeSound(std::string_view name, int rate, int bytes);

}  // namespace make_assets
