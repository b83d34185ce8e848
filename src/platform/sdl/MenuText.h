// Menu captions and edit-field limits: the text handling under the menu bar and the name prompt.
#pragma once

#include <string>
#include <string_view>

namespace velkaron::sdl {

struct TCaption {
    std::string Text;     // as shown, without the '&' marks
    int MnemonicAt = -1;  // byte offset of the underlined letter in Text, -1 for none
    char Mnemonic = 0;    // that letter in upper case, 0 for none
};

// "&Options" shows "Options" with the O underlined; "&&" is a plain ampersand.
inline TCaption ParseCaption(std::string_view caption) {
    TCaption parsed;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        const char c = caption[i];
        if (c == '&' && i + 1 < caption.size()) {
            const char next = caption[++i];
            if (next != '&' && parsed.MnemonicAt < 0) {
                parsed.MnemonicAt = static_cast<int>(parsed.Text.size());
                parsed.Mnemonic = (next >= 'a' && next <= 'z') ? static_cast<char>(next - 'a' + 'A') : next;
            }
            parsed.Text.push_back(next);
        } else {
            parsed.Text.push_back(c);
        }
    }
    return parsed;
}

// A shortcut as a menu shows it: "F2", "Ctrl+S". The modifier bits are the menu's own
// (0x2000 Shift, 0x4000 Ctrl, 0x8000 Alt) above the virtual-key code.
inline std::string ShortCutText(int shortCut) {
    std::string text;
    if (shortCut & 0x4000) text += "Ctrl+";
    if (shortCut & 0x8000) text += "Alt+";
    if (shortCut & 0x2000) text += "Shift+";
    const int key = shortCut & 0xFF;
    if (key >= 112 && key <= 135) {
        text += 'F';
        text += std::to_string(key - 111);
    } else if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9'))
        text.push_back(static_cast<char>(key));
    else if (key == 46)
        text += "Del";
    else if (key == 45)
        text += "Ins";
    else
        return {};
    return text;
}

inline int CodePoints(std::string_view text) {
    int count = 0;
    for (const char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    return count;
}

struct TByteRange {
    int Start = 0;
    int Count = 0;
};

// An edit field that takes at most maxLength characters refuses what was just typed beyond that:
// the excess is the code points right before the cursor, where new text lands. Count 0 when the
// text fits or there is no limit.
inline TByteRange ExcessBeforeCursor(std::string_view text, int cursor, int maxLength) {
    if (maxLength <= 0) return {};
    int excess = CodePoints(text) - maxLength;
    if (excess <= 0) return {};
    if (cursor < 0) cursor = 0;
    if (cursor > static_cast<int>(text.size())) cursor = static_cast<int>(text.size());
    int start = cursor;
    while (excess > 0 && start > 0) {
        --start;
        if ((static_cast<unsigned char>(text[static_cast<std::size_t>(start)]) & 0xC0) != 0x80) --excess;
    }
    return {start, cursor - start};
}

// The longest prefix of at most maxLength code points, for a default text that is already too long.
inline std::string_view LimitCodePoints(std::string_view text, int maxLength) {
    if (maxLength <= 0) return text;
    int count = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && count++ == maxLength) return text.substr(0, i);
    return text;
}

// A message broken at spaces (and at its own line ends) into lines no wider than width, as a
// desktop message box does; a word wider than a line stands on a line of its own.
template <class Measure>
std::string WrapAtSpaces(const std::string& text, float width, Measure&& measure) {
    std::string wrapped, line;
    std::size_t at = 0;
    while (at <= text.size()) {
        const std::size_t found = text.find_first_of(" \n", at);
        const std::size_t end = found == std::string::npos ? text.size() : found;
        const std::string word = text.substr(at, end - at);
        const std::string joined = line.empty() ? word : line + " " + word;
        if (!line.empty() && measure(joined) > width) {
            wrapped += line + "\n";
            line = word;
        } else {
            line = joined;
        }
        if (end < text.size() && text[end] == '\n') {
            wrapped += line + "\n";
            line.clear();
        }
        at = end + 1;
    }
    return wrapped + line;
}

}  // namespace velkaron::sdl
