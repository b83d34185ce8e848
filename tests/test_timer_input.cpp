// The frame timer's firing and frames-per-second arithmetic, and the input states.
#include <gtest/gtest.h>

#include "platform/DXInput.h"
#include "platform/DXTimer.h"
#include "platform/headless/Headless.h"

using namespace velkaron;

namespace {

// Drives the frame timer from a clock moved by hand and the input mapper from fake devices, so
// each expected result follows from numbers in the test. Timer cases advance the clock, call Idle
// and then read what the OnTimer callback recorded in the rig. Input cases write the device
// fields, call UpdateInput and compare InputStates. The callback holds the rig's own address, so a
// rig has to stay where it was built.
struct TimerRig {
    // Declared before Timer, because members are built in this order and Timer's initializer uses
    // the clock.
    TManualClock Clock;
    TDXTimer Timer{Clock};
    int Fired = 0;
    int LastLag = 0;
    TimerRig() {
        Timer.OnTimer = [this](int lag) {
            ++Fired;
            LastLag = lag;
        };
        Timer.SetEnabled(true);
    }
};

}  // namespace

TEST(DXTimer, FiresOnlyOnceTheIntervalHasPassedAndNeverCatchesUp) {
    TimerRig rig;
    rig.Clock.Advance(19);
    rig.Timer.Idle();
    EXPECT_EQ(rig.Fired, 0);
    EXPECT_EQ(rig.Timer.MsUntilDue(), 1);
    rig.Clock.Advance(1);
    rig.Timer.Idle();
    rig.Timer.Idle();  // the same moment again: not due
    EXPECT_EQ(rig.Fired, 1);

    // A long stall gives one frame, with the whole intervals as its lag, not a burst of frames.
    rig.Clock.Advance(95);
    rig.Timer.Idle();
    rig.Timer.Idle();
    EXPECT_EQ(rig.Fired, 2);
    EXPECT_EQ(rig.LastLag, 4);
    // The 95 ms stall holds four whole intervals of 20 ms, hence the lag of 4. The 15 ms left over
    // are dropped: the next frame is due in a full 20 ms, not in 5.
    EXPECT_EQ(rig.Timer.MsUntilDue(), 20);
}

TEST(DXTimer, DisabledTimerNeverFiresAndRestartsItsIntervalWhenEnabled) {
    TimerRig rig;
    rig.Timer.SetEnabled(false);
    rig.Clock.Advance(500);
    rig.Timer.Idle();
    EXPECT_EQ(rig.Fired, 0);
    EXPECT_EQ(rig.Timer.MsUntilDue(), -1);
    rig.Timer.SetEnabled(true);
    // The 500 ms that passed while disabled don't count, so nothing is due at the moment of
    // enabling.
    rig.Timer.Idle();
    EXPECT_EQ(rig.Fired, 0);
    rig.Clock.Advance(20);
    rig.Timer.Idle();
    EXPECT_EQ(rig.Fired, 1);
}

TEST(DXTimer, FramesPerSecondIsZeroUntilTheFirstRefreshThenRounded) {
    struct Case {
        int Step;
        int Expected;
    };
    // 20 ms frames: 50; 40 ms: 25; 30 ms: 34 frames in 1020 ms = 33.33 -> 33; 21 ms: 48 in 1008 -> 47.6 -> 48.
    for (const Case c : {Case{20, 50}, Case{40, 25}, Case{30, 33}, Case{21, 48}}) {
        TimerRig rig;
        int elapsed = 0;
        // Stops one step short of a full second. With 30 ms steps it leaves at 990 ms after 33
        // frames, and the frame below lands on 1020 ms and brings the first refresh.
        while (elapsed + c.Step < 1000) {
            rig.Clock.Advance(static_cast<std::uint32_t>(c.Step));
            elapsed += c.Step;
            rig.Timer.Idle();
            ASSERT_EQ(rig.Timer.FramesPerSecond(), 0) << "step " << c.Step;
        }
        rig.Clock.Advance(static_cast<std::uint32_t>(c.Step));
        rig.Timer.Idle();
        EXPECT_EQ(rig.Timer.FramesPerSecond(), c.Expected) << "step " << c.Step;
    }
}

TEST(DXInput, KeyboardAssignmentTable) {
    THeadlessInput keys;
    TDXInput input(keys);
    struct Case {
        int Key;
        int State;  // -1: no state the game reads
    };
    const Case cases[] = {
        {'K', StateUp},        {vk::Up, StateUp},       {vk::Numpad8, StateUp},      {'J', StateDown},
        {vk::Down, StateDown}, {vk::Numpad2, StateDown}, {'H', StateLeft},            {vk::Left, StateLeft},
        {vk::Numpad4, StateLeft}, {'L', StateRight},    {vk::Right, StateRight},     {vk::Numpad6, StateRight},
        {'Z', StateFire},      {vk::Space, StateFire},   {'X', 5},                    {vk::Enter, 5},
        {vk::F2, 12},          {'A', -1},                {vk::Escape, -1},
    };
    for (const Case& c : cases) {
        // Replaces the whole set, so the previous case's key is released and a state left over
        // from it would fail the comparison.
        keys.Held = {c.Key};
        input.UpdateInput();
        TInputStates expected;
        if (c.State >= 0) expected.include(c.State);
        EXPECT_EQ(input.InputStates, expected) << "key " << c.Key;
    }
    // A held key stays in the set; it leaves in the first update after release.
    keys.Held = {vk::Space};
    input.UpdateInput();
    input.UpdateInput();
    EXPECT_TRUE(input.InputStates.contains(StateFire));
    keys.Held.clear();
    input.UpdateInput();
    EXPECT_TRUE(input.InputStates.empty());
}

TEST(DXInput, JoystickAxesHaveAHalfTravelDeadZoneAndButtonsMapToStateNPlus3) {
    THeadlessInput pad;
    TDXInput input(pad);
    pad.Joy.Present = true;
    struct Case {
        int X, Y;
        std::uint32_t Buttons;
        std::vector<int> States;
    };
    // Half of the 32768 travel is 16384, so 16000 is centred and 16500 is not. Positive Y is down.
    // Bit 0 is button 1, so 0b110 is buttons 2 and 3, giving states 5 and 6.
    const Case cases[] = {
        {0, 0, 0, {}},
        {16000, -16000, 0, {}},  // just inside half the travel: centred
        {16500, 0, 0, {StateRight}},
        {-32768, 32767, 0, {StateLeft, StateDown}},
        {0, -20000, 0b1, {StateUp, StateFire}},  // button 1 fires
        {0, 0, 0b110, {5, 6}},
    };
    for (const Case& c : cases) {
        pad.Joy.X = c.X;
        pad.Joy.Y = c.Y;
        pad.Joy.Buttons = c.Buttons;
        input.UpdateInput();
        TInputStates expected;
        for (int s : c.States) expected.include(s);
        EXPECT_EQ(input.InputStates, expected) << c.X << "," << c.Y << " buttons " << c.Buttons;
    }
}

TEST(DXInput, InactiveWindowReportsNothing) {
    THeadlessInput devices;
    TDXInput input(devices);
    devices.Held = {vk::Up, vk::Space};
    devices.Joy = {true, 30000, 0, 1};
    devices.IsActive = false;
    input.UpdateInput();
    EXPECT_TRUE(input.InputStates.empty());
    // Held and Joy are unchanged, so the same input counts again once the window is active,
    // without a new press.
    devices.IsActive = true;
    input.UpdateInput();
    EXPECT_TRUE(input.InputStates.contains(StateUp));
    EXPECT_TRUE(input.InputStates.contains(StateRight));
}
