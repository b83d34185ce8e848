// The page's text field (web/index.html), reached through web/velkaron-touch-library.js.
#include "platform/sdl/PageTextField.h"

extern "C" {
void velkaron_page_text_open(const char* text, int maxLength, const char* prompt);
// Bytes written (UTF-8, ended by a zero), or -1 when the field is as it was at the last look.
int velkaron_page_text_take(char* buffer, int size);
void velkaron_page_text_close();
}

namespace velkaron::sdl {

namespace {
// Far more than the prompt takes; the prompt cuts what it gets to its own limit.
constexpr int MostBytes = 1024;
}  // namespace

void OpenPageTextField(const std::string& text, int maxLength, const std::string& prompt) {
    velkaron_page_text_open(text.c_str(), maxLength, prompt.c_str());
}

std::optional<std::string> TakePageText() {
    static char buffer[MostBytes];
    const int length = velkaron_page_text_take(buffer, MostBytes);
    if (length < 0) return std::nullopt;
    return std::string(buffer, static_cast<std::size_t>(length));
}

void ClosePageTextField() {
    velkaron_page_text_close();
}

}  // namespace velkaron::sdl
