// The page's own text field, where the game runs in a page: the name prompt opens it, so that a
// phone shows its keyboard and an input method has somewhere to compose, and what it holds comes
// back to the prompt. On the desktop there is none, and the prompt takes the keys itself.
#pragma once

#include <optional>
#include <string>

namespace velkaron::sdl {

// prompt: the box's words, which the field is labelled with.
void OpenPageTextField(const std::string& text, int maxLength, const std::string& prompt);
// What the field holds, when that changed since the last look.
std::optional<std::string> TakePageText();
void ClosePageTextField();

}  // namespace velkaron::sdl
