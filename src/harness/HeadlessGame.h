// The real main form on the headless services, one frame per call. Shared by the simulator,
// the tests and the benchmarks.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/Application.h"
#include "platform/headless/Headless.h"
#include "shell/MainForm.h"

namespace velkaron {

// How a headless game starts: its seed, folder and sound device.
struct THeadlessOptions {
    std::optional<std::uint32_t> Seed = 1;  // none: from the clock, as the game does
    std::filesystem::path WorkingDirectory{"."};
    bool Sound = true;
    bool Show = true;  // start the display as the window's first showing would
    // Where an error box would open (the simulator prints it).
    void (*OnError)(const std::string& caption, const std::string& message) = nullptr;
};

// The whole game in the test process: the main form on headless services, driven frame by frame.
class THeadlessGame {
public:
    explicit THeadlessGame(const THeadlessOptions& options = {});
    ~THeadlessGame();

    TManualClock Clock;
    THeadlessDisplay Display;
    THeadlessInput Input;
    THeadlessSound Sound;
    THeadlessWindow Window;
    TApplication Application;
    std::unique_ptr<TMainForm> Form;

    // FrameMs pass and the frame timer's idle processing runs once: one DXTimerTimer call when the
    // timer is on. An error escaping the frame goes to the error box, as in the game.
    void Frame();
    void Frames(int count);
    // A key press through the form and the menu, as the window delivers it.
    void Press(int virtualKey);
    void Hold(int virtualKey) { Input.Held.insert(virtualKey); }
    void Release(int virtualKey) { Input.Held.erase(virtualKey); }

    TMainForm& F() { return *Form; }
};

}  // namespace velkaron
