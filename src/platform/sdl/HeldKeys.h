// Keys that were down when the name prompt opened: a player who dies holding Space to fire keeps
// holding it a moment, and its auto-repeat must not fill the name field. Such a key does nothing in
// the prompt until it has been let go; keys pressed after the prompt opened work as usual.
#pragma once

#include <SDL2/SDL_events.h>

#include <bitset>

namespace velkaron::sdl {

class THeldKeys {
public:
    void Hold(SDL_Scancode scancode) {
        if (scancode > SDL_SCANCODE_UNKNOWN && scancode < SDL_NUM_SCANCODES) Down.set(scancode);
    }
    bool Held(SDL_Scancode scancode) const {
        return scancode > SDL_SCANCODE_UNKNOWN && scancode < SDL_NUM_SCANCODES && Down.test(scancode);
    }

    // False for what the prompt must not see: a press or repeat of a held key, and the text that
    // press types (SDL sends it right after the key).
    bool Passes(const SDL_Event& event) {
        switch (event.type) {
            case SDL_KEYDOWN:
                DroppingText = Held(event.key.keysym.scancode);
                return !DroppingText;
            case SDL_KEYUP:
                if (Held(event.key.keysym.scancode)) Down.reset(event.key.keysym.scancode);
                return true;
            case SDL_TEXTINPUT:
            case SDL_TEXTEDITING:
                return !DroppingText;
            default:
                return true;
        }
    }

private:
    std::bitset<SDL_NUM_SCANCODES> Down;
    bool DroppingText = false;
};

}  // namespace velkaron::sdl
