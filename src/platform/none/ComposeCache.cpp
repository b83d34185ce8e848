// No Xlib, so no Compose table to parse: Windows and the browser take text as the system gives it.
#include "platform/sdl/ComposeCache.h"

namespace velkaron::sdl {

void UseComposeCache() {}

}  // namespace velkaron::sdl
