/*
 * Builds the main form on simulated services and steps it by moving a manual clock. Construction
 * runs under the application's guard, so an exception there leaves Form null, and the later calls
 * then skip the form.
 */
#include "harness/HeadlessGame.h"

namespace velkaron {

THeadlessGame::THeadlessGame(const THeadlessOptions& options) {
    Sound.DeviceAvailable = options.Sound;
    Window.OnError = options.OnError;
    Application.Title = "Velkaron1";
    Application.Window = &Window;
    TPlatform platform{Clock, Display, Input, Sound, Window, options.WorkingDirectory, options.Seed};
    Application.Guarded([&] { Form = std::make_unique<TMainForm>(Application, platform); });
    if (Form && options.Show) Application.Guarded([&] { Form->Show(); });
}

THeadlessGame::~THeadlessGame() = default;

void THeadlessGame::Frame() {
    // The clock moves before Idle, which then finds the time already passed.
    Clock.Advance(FrameMs);
    if (Form) Application.Guarded([&] { Form->DXTimer.Idle(); });
}

void THeadlessGame::Frames(int count) {
    for (int i = 0; i < count; ++i)
        Frame();
}

void THeadlessGame::Press(int virtualKey) {
    if (Form) Application.Guarded([&] { Form->KeyPress(virtualKey); });
}

}  // namespace velkaron
