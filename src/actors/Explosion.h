// An enemy turning into its own explosion, in place.
#pragma once

#include <string_view>

#include "engine/SpriteEngine.h"

namespace velkaron {

// The explosion's picture, played once from frame 0 at 0.3 frames per frame. X and Y stay, so the
// explosion's top-left corner takes the actor's. Collidable, Phase and age are the caller's.
void SwitchToExplosion(TImageSprite& sprite, std::string_view explosionImage);

}  // namespace velkaron
