// The desktop the window opens on: what the session names on Linux, the one desktop on Windows, the
// page's canvas in a browser.
#pragma once

#include <string>

namespace velkaron {

// Why no window can be opened in this session, or nullptr when a desktop is there.
const char* MissingDesktop();

// SDL's video drivers for the desktop the session names, or empty for SDL's own choice.
std::string DesktopVideoDrivers();

}  // namespace velkaron
