// No page around the window: the prompt has the keyboard to itself.
#include "platform/sdl/PageTextField.h"

namespace velkaron::sdl {

void OpenPageTextField(const std::string&, int, const std::string&) {}

std::optional<std::string> TakePageText() {
    return std::nullopt;
}

void ClosePageTextField() {}

}  // namespace velkaron::sdl
