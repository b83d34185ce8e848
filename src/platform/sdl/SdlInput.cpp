#include "platform/sdl/SdlInput.h"

#include <SDL2/SDL.h>

#include "platform/sdl/KeyMap.h"

namespace velkaron::sdl {

namespace {

bool Held(const Uint8* keys, SDL_Scancode scancode) {
    return scancode != SDL_SCANCODE_UNKNOWN && keys[scancode];
}

// Pad buttons in the order that makes the bottom face button "button 1", the fire button.
constexpr SDL_GameControllerButton PadButtons[] = {
    SDL_CONTROLLER_BUTTON_A,
    SDL_CONTROLLER_BUTTON_B,
    SDL_CONTROLLER_BUTTON_X,
    SDL_CONTROLLER_BUTTON_Y,
    SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
    SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
    SDL_CONTROLLER_BUTTON_BACK,
    SDL_CONTROLLER_BUTTON_START,
    SDL_CONTROLLER_BUTTON_LEFTSTICK,
    SDL_CONTROLLER_BUTTON_RIGHTSTICK,
    SDL_CONTROLLER_BUTTON_GUIDE,
};

}  // namespace

TSdlInput::TSdlInput(std::function<bool()> active) : IsActive(std::move(active)) {
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER)) OpenFirst();
}

TSdlInput::~TSdlInput() {
    CloseDevice();
}

bool TSdlInput::KeyDown(int virtualKey) {
    const Uint8* keys = SDL_GetKeyboardState(nullptr);
    if (!keys) return false;
    // Letters follow the layout, as their virtual keys do.
    if (virtualKey >= 'A' && virtualKey <= 'Z') {
        const SDL_Scancode scancode = SDL_GetScancodeFromKey(static_cast<SDL_Keycode>(SDLK_a + (virtualKey - 'A')));
        if (scancode != SDL_SCANCODE_UNKNOWN) return Held(keys, scancode);
    }
    const TScancodes scancodes = ScancodesOf(virtualKey);
    return Held(keys, scancodes.First) || Held(keys, scancodes.Second);
}

TJoystickReading TSdlInput::Joystick() {
    TJoystickReading reading;
    if (Pad) {
        reading.Present = true;
        reading.X = SDL_GameControllerGetAxis(Pad, SDL_CONTROLLER_AXIS_LEFTX);
        reading.Y = SDL_GameControllerGetAxis(Pad, SDL_CONTROLLER_AXIS_LEFTY);
        // The d-pad steers as well as the stick.
        if (SDL_GameControllerGetButton(Pad, SDL_CONTROLLER_BUTTON_DPAD_LEFT)) reading.X = -32768;
        if (SDL_GameControllerGetButton(Pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT)) reading.X = 32767;
        if (SDL_GameControllerGetButton(Pad, SDL_CONTROLLER_BUTTON_DPAD_UP)) reading.Y = -32768;
        if (SDL_GameControllerGetButton(Pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN)) reading.Y = 32767;
        std::uint32_t bit = 1;
        for (const SDL_GameControllerButton button : PadButtons) {
            if (SDL_GameControllerGetButton(Pad, button)) reading.Buttons |= bit;
            bit <<= 1;
        }
    } else if (Stick) {
        reading.Present = true;
        if (SDL_JoystickNumAxes(Stick) >= 2) {
            reading.X = SDL_JoystickGetAxis(Stick, 0);
            reading.Y = SDL_JoystickGetAxis(Stick, 1);
        }
        if (SDL_JoystickNumHats(Stick) > 0) {
            const Uint8 hat = SDL_JoystickGetHat(Stick, 0);
            if (hat & SDL_HAT_LEFT) reading.X = -32768;
            if (hat & SDL_HAT_RIGHT) reading.X = 32767;
            if (hat & SDL_HAT_UP) reading.Y = -32768;
            if (hat & SDL_HAT_DOWN) reading.Y = 32767;
        }
        const int buttons = SDL_JoystickNumButtons(Stick);
        for (int i = 0; i < buttons && i < 32; ++i)
            if (SDL_JoystickGetButton(Stick, i)) reading.Buttons |= 1u << i;
    }
    return reading;
}

void TSdlInput::HandleDeviceEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_JOYDEVICEADDED:
        case SDL_CONTROLLERDEVICEADDED:
            if (!Pad && !Stick) OpenFirst();
            break;
        case SDL_JOYDEVICEREMOVED:
            if (event.jdevice.which == Instance) {
                CloseDevice();
                OpenFirst();
            }
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (event.cdevice.which == Instance) {
                CloseDevice();
                OpenFirst();
            }
            break;
        default:
            break;
    }
}

void TSdlInput::OpenFirst() {
    const int count = SDL_NumJoysticks();
    for (int index = 0; index < count && !Pad && !Stick; ++index) {
        if (SDL_IsGameController(index)) Pad = SDL_GameControllerOpen(index);
        if (!Pad) Stick = SDL_JoystickOpen(index);
    }
    if (Pad) Instance = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(Pad));
    if (Stick) Instance = SDL_JoystickInstanceID(Stick);
}

void TSdlInput::CloseDevice() {
    if (Pad) SDL_GameControllerClose(Pad);
    if (Stick) SDL_JoystickClose(Stick);
    Pad = nullptr;
    Stick = nullptr;
    Instance = -1;
}

}  // namespace velkaron::sdl
