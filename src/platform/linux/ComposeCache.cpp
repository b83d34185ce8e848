#include "platform/sdl/ComposeCache.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace velkaron::sdl {

std::string ComposeCacheFolder(const char* composeCache, const char* home, const char* cacheHome, bool privileged) {
    if (privileged || (composeCache && *composeCache) || !home || *home != '/') return {};
    // Xlib looks there by itself when it exists.
    struct stat own{};
    if (stat((std::string(home) + "/.compose-cache").c_str(), &own) == 0) return {};
    // A relative XDG_CACHE_HOME is to be ignored, as the base directory rules say.
    const std::string base = cacheHome && *cacheHome == '/' ? cacheHome : std::string(home) + "/.cache";
    return base + "/velkaron/compose";
}

void UseComposeCache() {
    // Parsing the table (thousands of lines for a UTF-8 locale) is a third of SDL's video start;
    // Xlib keeps and checks a parsed copy only where a cache folder is named, and never for root.
    const bool privileged = geteuid() == 0 || geteuid() != getuid() || getegid() != getgid();
    const std::string folder = ComposeCacheFolder(std::getenv("XCOMPOSECACHE"), std::getenv("HOME"),
                                                  std::getenv("XDG_CACHE_HOME"), privileged);
    if (folder.empty()) return;
    // Each missing level made in turn; one that exists already is kept as it is.
    for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string level = folder.substr(0, slash);
        if (mkdir(level.c_str(), 0700) != 0 && errno != EEXIST) return;
        if (slash == std::string::npos) break;
    }
    struct stat made{};
    if (lstat(folder.c_str(), &made) != 0 || !S_ISDIR(made.st_mode) || made.st_uid != geteuid()) return;
    setenv("XCOMPOSECACHE", folder.c_str(), 0);
}

}  // namespace velkaron::sdl
