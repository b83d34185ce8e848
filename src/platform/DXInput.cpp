/*
 * Rebuilds the set of held input states from scratch at each update, so a released key needs no
 * handling of its own. Keyboard and joystick add to the same set, and opposite directions can both
 * be in it.
 */
#include "platform/DXInput.h"

namespace velkaron {

TDXInput::TDXInput(IInputBackend& backend) : Backend(backend) {
    KeyboardAssigns[StateUp] = {'K', vk::Up, vk::Numpad8};
    KeyboardAssigns[StateDown] = {'J', vk::Down, vk::Numpad2};
    KeyboardAssigns[StateLeft] = {'H', vk::Left, vk::Numpad4};
    KeyboardAssigns[StateRight] = {'L', vk::Right, vk::Numpad6};
    KeyboardAssigns[StateFire] = {'Z', vk::Space, 0};
    // Never read: Enter and F2 reach the form as key presses. The rows stay as the game has always
    // shipped them, so the states they set are the same.
    KeyboardAssigns[5] = {'X', vk::Enter, 0};
    KeyboardAssigns[12] = {vk::F2, 0, 0};
}

int TDXInput::ScaleAxis(int raw) const {
    const long scaled =
        raw >= 0 ? static_cast<long>(raw) * JoystickRange / 32767 : static_cast<long>(raw) * JoystickRange / 32768;
    // With range 1000 and 50 percent the zone ends at 500: raw 16383 scales to 499 and gives 0,
    // raw 16384 scales to 500 and counts.
    const long deadZone = static_cast<long>(JoystickRange) * JoystickDeadZone / 100;
    if (scaled > -deadZone && scaled < deadZone) return 0;
    return static_cast<int>(scaled);
}

void TDXInput::UpdateInput() {
    InputStates.clear();
    // Out of focus the set stays empty, so held keys read as released.
    if (ActiveOnly && !Backend.Active()) return;

    for (int state = 0; state < 36; ++state)
        for (const int key : KeyboardAssigns[static_cast<std::size_t>(state)])
            if (key != 0 && Backend.KeyDown(key)) {
                InputStates.include(state);
                break;
            }

    const TJoystickReading joy = Backend.Joystick();
    if (!joy.Present) return;
    const int x = ScaleAxis(joy.X);
    const int y = ScaleAxis(joy.Y);
    if (x < 0) InputStates.include(StateLeft);
    if (x > 0) InputStates.include(StateRight);
    if (y < 0) InputStates.include(StateUp);
    if (y > 0) InputStates.include(StateDown);
    // Button 1 lands on state 4, StateFire, and button 32 on 35, the last state.
    for (int n = 1; n <= 32; ++n)
        if (joy.Buttons & (1u << (n - 1))) InputStates.include(n + 3);
}

}  // namespace velkaron
