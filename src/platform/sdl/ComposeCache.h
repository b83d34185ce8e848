// A home for Xlib's parsed Compose table, so that opening the input method does not parse it anew.
#pragma once

#include <string>

namespace velkaron::sdl {

// Where Xlib should keep its parsed copy of the locale's Compose table for this player, or empty to
// leave Xlib as it is (Linux only): the player named a folder (XCOMPOSECACHE) or keeps one (~/.compose-cache),
// or Xlib caches nothing for them anyway (root, set-uid). Otherwise the game's own folder in the
// player's cache ($XDG_CACHE_HOME, else ~/.cache).
std::string ComposeCacheFolder(const char* composeCache, const char* home, const char* cacheHome, bool privileged);

// Makes that folder (mode 0700) and names it to Xlib for this process; call before SDL's video
// starts. Where the folder cannot be made, Xlib parses the table as before. Does nothing where there
// is no Xlib.
void UseComposeCache();

}  // namespace velkaron::sdl
