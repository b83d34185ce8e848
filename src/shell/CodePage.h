// Names and stamps are Windows-1252 in the high-score table and UTF-8 on screen and at the keyboard.
#pragma once

#include <string>

namespace velkaron {

std::string Cp1252ToUtf8(const std::string& cp1252);
// A character the code page cannot hold becomes '?'.
std::string Utf8ToCp1252(const std::string& utf8);

}  // namespace velkaron
