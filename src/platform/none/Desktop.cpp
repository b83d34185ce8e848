// Windows has its one desktop and the browser its page: always there, and SDL knows its only driver.
// Under Wine the Unix DISPLAY is visible too, but only SDL's Windows driver exists there.
#include "platform/Desktop.h"

namespace velkaron {

const char* MissingDesktop() {
    return nullptr;
}

std::string DesktopVideoDrivers() {
    return {};
}

}  // namespace velkaron
