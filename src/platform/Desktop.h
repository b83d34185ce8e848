// The desktop the window opens on: what the session names on Linux, the one desktop on Windows, the
// page's canvas in a browser.
#pragma once

#include <cstdlib>
#include <string>

namespace velkaron {

// Why no window can be opened in this session, or nullptr when a desktop is there.
inline const char* MissingDesktop() {
#if defined(_WIN32) || defined(__EMSCRIPTEN__)
    return nullptr;
#else
    if (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY")) return nullptr;
    return "no display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is set)";
#endif
}

// SDL's video drivers for the desktop the session names, or empty for SDL's own choice. Under Wine
// the Unix DISPLAY is visible too, but only SDL's Windows driver exists there.
inline std::string DesktopVideoDrivers() {
    std::string drivers;
#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)
    if (std::getenv("DISPLAY")) drivers = "x11";
    if (std::getenv("WAYLAND_DISPLAY")) drivers += drivers.empty() ? "wayland" : ",wayland";
#endif
    return drivers;
}

}  // namespace velkaron
