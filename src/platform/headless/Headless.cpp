/*
 * Stands in for the display and the window: starting the display only picks a size and pixel
 * format, and boxes are recorded in Boxes instead of shown. Input boxes take their replies from
 * the front of Answers.
 */
#include "platform/headless/Headless.h"

#include <stdexcept>

namespace velkaron {

TSurfaceFormat THeadlessDisplay::Start(bool fullScreen) {
    ++Starts;
    // The throw leaves FullScreen and Started as they were, though the attempt is already counted.
    if (fullScreen && FullScreenFails) throw std::runtime_error("Display mode cannot be changed (640x480 16bit)");
    FullScreen = fullScreen;
    Started = true;
    if (fullScreen) return {FullScreenWidth, FullScreenHeight, SDL_PIXELFORMAT_RGB565};
    return {WindowWidth, WindowHeight, SDL_PIXELFORMAT_XRGB8888};
}

void THeadlessWindow::ShowError(const std::string& caption, const std::string& message) {
    Boxes.push_back({"error", caption, message});
    if (OnError) OnError(caption, message);
}

std::string THeadlessWindow::InputBox(const std::string& caption, const std::string& prompt,
                                      const std::string& defaultText, int maxLength) {
    Boxes.push_back({"input", caption, prompt});
    std::optional<std::string> answer;
    if (!Answers.empty()) {
        answer = Answers.front();
        Answers.pop_front();
    }
    if (!answer) return defaultText;
    // The edit field takes no more than maxLength characters (UTF-8 code points).
    std::string text;
    int count = 0;
    for (std::size_t i = 0; i < answer->size(); ++i) {
        const unsigned char c = static_cast<unsigned char>((*answer)[i]);
        // Bytes of the form 10xxxxxx continue a code point and are not counted. With maxLength 2,
        // "äbc" stops before c, keeping three bytes.
        if ((c & 0xC0) != 0x80 && count++ == maxLength) break;
        text.push_back(static_cast<char>(c));
    }
    return text;
}

}  // namespace velkaron
