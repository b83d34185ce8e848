// Keyboard state, every joystick or game pad plugged in, and fingers on a touch screen, as the
// input states read them.
#pragma once

#include <SDL2/SDL_events.h>
#include <SDL2/SDL_gamecontroller.h>
#include <SDL2/SDL_joystick.h>

#include <functional>
#include <vector>

#include "platform/DXInput.h"
#include "platform/sdl/TouchSteering.h"

namespace velkaron::sdl {

class TSdlInput : public IInputBackend {
public:
    // active: the window has the keyboard and nothing modal is in front of it.
    explicit TSdlInput(std::function<bool()> active);
    ~TSdlInput() override;
    TSdlInput(const TSdlInput&) = delete;
    TSdlInput& operator=(const TSdlInput&) = delete;

    bool KeyDown(int virtualKey) override;
    // The pads, and touch steering as one more: called once a frame, it takes that frame's step
    // of what the fingers' drags owe.
    TJoystickReading Joystick() override;
    bool Active() override { return IsActive && IsActive(); }
    // How far a held direction moves the ship in a frame, the game's rule: until it is told, a
    // drag steers nothing.
    void SetShipStep(double pixels) { Touch.SetStep(pixels); }

    // Pads plugged in or pulled out while the game runs.
    void HandleDeviceEvent(const SDL_Event& event);

private:
    struct TDevice {
        SDL_GameController* Pad = nullptr;  // when SDL knows the device's layout
        SDL_Joystick* Stick = nullptr;      // otherwise the raw device
    };
    static TJoystickReading Read(const TDevice& device);
    static SDL_Joystick* JoystickOf(const TDevice& device);
    static void Close(TDevice& device);
    // Closes the devices pulled out and opens those plugged in.
    void Sync();
    // Fingers, seen as SDL receives them: a drag steers, a second finger fires, a tap is Enter.
    static int WatchFingers(void* input, SDL_Event* event);
    void Finger(const SDL_TouchFingerEvent& finger, Uint32 type);

    std::function<bool()> IsActive;
    std::vector<TDevice> Devices;
    TTouchSteering Touch;
};

}  // namespace velkaron::sdl
