// Windows has no SIGHUP and the game has no console to lose: nothing to catch.
#include "platform/sdl/HangUp.h"

namespace velkaron::sdl {

THangUp::THangUp() = default;

THangUp::~THangUp() = default;

void THangUp::PostQuit() {}

}  // namespace velkaron::sdl
