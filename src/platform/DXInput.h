// Keyboard and joystick folded into 36 input states.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>

namespace velkaron {

// The states the game reads. UpdateInput also sets others that nothing reads: the key assignment
// keeps two rows of them (X and Enter, F2), and every joystick button has one.
enum TDXInputState : int {
    StateUp = 0,
    StateDown = 1,
    StateLeft = 2,
    StateRight = 3,
    StateFire = 4,
};

// The set of input states held down at the last update.
class TInputStates {
public:
    bool contains(int state) const { return state >= 0 && state < 36 && Bits.test(static_cast<std::size_t>(state)); }
    void include(int state) {
        if (state >= 0 && state < 36) Bits.set(static_cast<std::size_t>(state));
    }
    void clear() { Bits.reset(); }
    bool empty() const { return Bits.none(); }
    bool operator==(const TInputStates&) const = default;

private:
    std::bitset<36> Bits;
};

// Windows virtual-key codes, the language the key assignment speaks.
namespace vk {
inline constexpr int Back = 8, Tab = 9, Enter = 13, Escape = 27, Space = 32;
inline constexpr int Left = 37, Up = 38, Right = 39, Down = 40;
inline constexpr int Numpad2 = 98, Numpad4 = 100, Numpad6 = 102, Numpad8 = 104;
inline constexpr int F1 = 112, F2 = 113, F3 = 114, F10 = 121;
}  // namespace vk

// What the joystick reports at one moment.
struct TJoystickReading {
    bool Present = false;
    int X = 0;  // raw axis, -32768..32767
    int Y = 0;
    std::uint32_t Buttons = 0;  // bit n-1 set while button n is down
};

// What the devices report right now; the window backend or a script provides it.
class IInputBackend {
public:
    virtual ~IInputBackend() = default;
    virtual bool KeyDown(int virtualKey) = 0;
    virtual TJoystickReading Joystick() = 0;
    // The main window is in front and no modal box is open.
    virtual bool Active() = 0;
};

// Keyboard and joystick folded into the input states the ship reads.
class TDXInput {
public:
    explicit TDXInput(IInputBackend& backend);

    bool ActiveOnly = true;
    int JoystickRange = 1000;
    int JoystickDeadZone = 50;  // percent of the travel
    // Up to three virtual-key codes per state; 0 is no key.
    std::array<std::array<int, 3>, 36> KeyboardAssigns{};

    TInputStates InputStates;
    void UpdateInput();

    // Raw axis to -Range..Range, then 0 inside the dead zone.
    int ScaleAxis(int raw) const;

private:
    IInputBackend& Backend;
};

}  // namespace velkaron
