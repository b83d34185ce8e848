// A Linux session names its desktop: an X display, a Wayland one, or both.
#include "platform/Desktop.h"

#include <cstdlib>

namespace velkaron {

const char* MissingDesktop() {
    if (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY")) return nullptr;
    return "no display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is set)";
}

std::string DesktopVideoDrivers() {
    std::string drivers;
    if (std::getenv("DISPLAY")) drivers = "x11";
    if (std::getenv("WAYLAND_DISPLAY")) drivers += drivers.empty() ? "wayland" : ",wayland";
    return drivers;
}

}  // namespace velkaron
