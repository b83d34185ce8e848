#include "platform/sdl/SdlInput.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdlib>

#include "platform/Display.h"
#include "platform/sdl/KeyMap.h"
#include "platform/sdl/Presenter.h"
#include "platform/sdl/SdlScreen.h"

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

void PushKey(SDL_EventType type, SDL_Scancode scancode, SDL_Keycode keycode, Uint32 windowID) {
    SDL_Event event{};
    event.key.type = type;
    event.key.windowID = windowID;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = scancode;
    event.key.keysym.sym = keycode;
    SDL_PushEvent(&event);
}

}  // namespace

TSdlInput::TSdlInput(std::function<bool()> active)
    : IsActive(std::move(active)), Touch(0, PlayfieldWidth, PlayfieldHeight) {
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER)) Sync();
    // A mouse never steers; a touch still reaches the menu bar and the boxes as one click of SDL's
    // (the browser's own mouse events after a touch are cancelled by SDL's page code).
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
    SDL_AddEventWatch(WatchFingers, this);
}

TSdlInput::~TSdlInput() {
    SDL_DelEventWatch(WatchFingers, this);
    for (TDevice& device : Devices)
        Close(device);
}

int TSdlInput::WatchFingers(void* input, SDL_Event* event) {
    switch (event->type) {
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            static_cast<TSdlInput*>(input)->Finger(event->tfinger, event->type);
            break;
        default:
            break;
    }
    return 0;
}

void TSdlInput::Finger(const SDL_TouchFingerEvent& finger, Uint32 type) {
    if (finger.touchId == SDL_MOUSE_TOUCHID) return;
    // A box or the menu has the screen: the fingers are theirs, through SDL's mouse.
    if (!Active()) {
        Touch.Reset();
        return;
    }
    SDL_Window* window = SDL_GetWindowFromID(finger.windowID);
    if (!window) window = SDL_GetKeyboardFocus();
    if (!window) return;
    int width = 0, height = 0;
    SDL_GetWindowSize(window, &width, &height);
    const bool fullScreen = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
    const SDL_Rect picture = PictureTarget(PlayfieldWidth, PlayfieldHeight, width, height, fullScreen);
    if (picture.w <= 0 || picture.h <= 0) return;
    // In the picture's pixels, however large the window shows it.
    const double x = (finger.x * width - picture.x) * PlayfieldWidth / picture.w;
    const double y = (finger.y * height - picture.y) * PlayfieldHeight / picture.h;
    switch (type) {
        case SDL_FINGERDOWN:
            // The menu bar's strip is the menu's.
            if (fullScreen || finger.y * height >= TSdlScreen::MenuBarHeight) Touch.Down(finger.fingerId, x, y);
            break;
        case SDL_FINGERMOTION:
            Touch.Move(finger.fingerId, x, y);
            break;
        default:
            // A tap is Enter: it starts a game where Enter does, and does nothing in play.
            if (Touch.Up(finger.fingerId, x, y)) {
                PushKey(SDL_KEYDOWN, SDL_SCANCODE_RETURN, SDLK_RETURN, finger.windowID);
                PushKey(SDL_KEYUP, SDL_SCANCODE_RETURN, SDLK_RETURN, finger.windowID);
            }
            break;
    }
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
    // Any pad plugged in plays, not only the first SDL lists: the one pushed furthest steers, and
    // a button held on any of them is held.
    TJoystickReading reading;
    for (const TDevice& device : Devices) {
        const TJoystickReading one = Read(device);
        reading.Present = true;
        if (std::abs(one.X) > std::abs(reading.X)) reading.X = one.X;
        if (std::abs(one.Y) > std::abs(reading.Y)) reading.Y = one.Y;
        reading.Buttons |= one.Buttons;
    }
    const TTouchSteering::THeld touch = Touch.Frame();
    if (touch != TTouchSteering::THeld{}) {
        reading.Present = true;
        if (touch.Left) reading.X = -32768;
        if (touch.Right) reading.X = 32767;
        if (touch.Up) reading.Y = -32768;
        if (touch.Down) reading.Y = 32767;
        if (touch.Fire) reading.Buttons |= 1;  // button 1 fires, as Space does
    }
    return reading;
}

TJoystickReading TSdlInput::Read(const TDevice& device) {
    TJoystickReading reading;
    if (SDL_GameController* pad = device.Pad) {
        reading.X = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX);
        reading.Y = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY);
        // The d-pad steers as well as the stick.
        if (SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_LEFT)) reading.X = -32768;
        if (SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT)) reading.X = 32767;
        if (SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_UP)) reading.Y = -32768;
        if (SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN)) reading.Y = 32767;
        std::uint32_t bit = 1;
        for (const SDL_GameControllerButton button : PadButtons) {
            if (SDL_GameControllerGetButton(pad, button)) reading.Buttons |= bit;
            bit <<= 1;
        }
    } else if (SDL_Joystick* stick = device.Stick) {
        if (SDL_JoystickNumAxes(stick) >= 2) {
            reading.X = SDL_JoystickGetAxis(stick, 0);
            reading.Y = SDL_JoystickGetAxis(stick, 1);
        }
        if (SDL_JoystickNumHats(stick) > 0) {
            const Uint8 hat = SDL_JoystickGetHat(stick, 0);
            if (hat & SDL_HAT_LEFT) reading.X = -32768;
            if (hat & SDL_HAT_RIGHT) reading.X = 32767;
            if (hat & SDL_HAT_UP) reading.Y = -32768;
            if (hat & SDL_HAT_DOWN) reading.Y = 32767;
        }
        const int buttons = SDL_JoystickNumButtons(stick);
        for (int i = 0; i < buttons && i < 32; ++i)
            if (SDL_JoystickGetButton(stick, i)) reading.Buttons |= 1u << i;
    }
    return reading;
}

void TSdlInput::HandleDeviceEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_JOYDEVICEADDED:
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_JOYDEVICEREMOVED:
        case SDL_CONTROLLERDEVICEREMOVED:
            // From SDL's list as it is now: a queued event's device index may be stale already.
            Sync();
            break;
        default:
            break;
    }
}

SDL_Joystick* TSdlInput::JoystickOf(const TDevice& device) {
    return device.Pad ? SDL_GameControllerGetJoystick(device.Pad) : device.Stick;
}

void TSdlInput::Close(TDevice& device) {
    if (device.Pad) SDL_GameControllerClose(device.Pad);
    if (device.Stick) SDL_JoystickClose(device.Stick);
    device = TDevice{};
}

void TSdlInput::Sync() {
    std::erase_if(Devices, [](TDevice& device) {
        if (SDL_JoystickGetAttached(JoystickOf(device))) return false;
        Close(device);
        return true;
    });
    const int count = SDL_NumJoysticks();
    for (int index = 0; index < count; ++index) {
        const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(index);
        const bool open = std::any_of(Devices.begin(), Devices.end(), [id](const TDevice& device) {
            return SDL_JoystickInstanceID(JoystickOf(device)) == id;
        });
        if (id < 0 || open) continue;
        TDevice device;
        if (SDL_IsGameController(index)) device.Pad = SDL_GameControllerOpen(index);
        if (!device.Pad) device.Stick = SDL_JoystickOpen(index);
        if (device.Pad || device.Stick) Devices.push_back(device);
    }
}

}  // namespace velkaron::sdl
