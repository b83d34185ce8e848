// The message and prompt boxes drawn with ImGui over the playfield: the error box, the information
// box and the text prompt. Boxes stack; the top one has the keyboard.
#pragma once

#include <SDL2/SDL_keyboard.h>

#include <list>
#include <optional>
#include <string>
#include <vector>

namespace velkaron::sdl {

enum class TBoxKind { Error, Information, Input };

struct TSdlBox {
    TBoxKind Kind = TBoxKind::Error;
    std::string Caption;
    std::string Text;  // the message, or the prompt
    // The prompt's edit field, UTF-8, and the most characters it takes (0: no limit).
    std::vector<char> Edit;
    int MaxLength = 0;
    // What the page's own text field holds (a phone's keyboard, an input method), waiting to
    // replace the edit field's text at the next drawing.
    std::optional<std::string> Typed;
    bool EditFocused = false;
    bool Done = false;
    bool Accepted = false;  // OK rather than Cancel, Esc or close
};

class TSdlBoxes {
public:
    TSdlBox& Open(TBoxKind kind, const std::string& caption, const std::string& text);
    void Remove(const TSdlBox* box);
    // Drops the boxes that nothing waits for once they are closed.
    void Sweep();
    bool Any() const { return !Boxes.empty(); }
    // The open box in front, which has the keyboard.
    TSdlBox* Top();

    // Enter (OK), Esc (Cancel) and, outside the prompt, Space for the top box; true when taken.
    bool HandleKey(const SDL_Keysym& key);
    // Inside an ImGui frame: every box, bottom to top; only the top one takes the pointer.
    void Draw();

private:
    void DrawBox(TSdlBox& box, bool top);
    std::list<TSdlBox> Boxes;  // stable addresses for the loops waiting on them
};

}  // namespace velkaron::sdl
