/*
 * Turns a sprite into a one-shot explosion by swapping its picture and rewinding its animation.
 */
#include "actors/Explosion.h"

namespace velkaron {

void SwitchToExplosion(TImageSprite& sprite, std::string_view explosionImage) {
    sprite.SetImage(explosionImage);
    sprite.FrameLooped = false;
    sprite.FrameSpeed = 0.015;
    sprite.FramePos = 0;
}

}  // namespace velkaron
