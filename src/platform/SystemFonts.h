// The system's own font configuration, where the build has one (fontconfig on Linux). Builds
// without one (Windows, the browser) draw with the built-in faces only: the build compiles either
// fonts/SystemFontsFontconfig.cpp or fonts/SystemFontsNone.cpp.
#pragma once

#include <string>

namespace velkaron {

// Whether this build asks the system for faces at all.
bool SystemFontsSearched();

// The file the system picks for a face name ("Arial", "sans-serif"), only TrueType files if asked;
// empty when it picks none.
std::string SystemFontFile(const std::string& face, bool trueTypeOnly = false);

}  // namespace velkaron
