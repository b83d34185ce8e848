// The services with no window and no sound device: scripted input and answers, recorded sounds
// and boxes, a clock that only moves when told to.
#pragma once

#include <SDL2/SDL_pixels.h>

#include <cstdint>
#include <deque>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/DXInput.h"
#include "platform/Display.h"
#include "platform/Sound.h"
#include "platform/Window.h"

namespace velkaron {

// A clock that moves only when told to, so a frame takes exactly 20 ms.
class TManualClock : public IClock {
public:
    std::uint32_t Now = 0;
    std::uint32_t Milliseconds() override { return Now; }
    // Waits pass no time: a waited sound returns at once.
    void Sleep(std::uint32_t ms) override { Slept += ms; }
    void Advance(std::uint32_t ms) { Now += ms; }
    std::uint64_t Slept = 0;
};

// A display that shows nothing and counts what it was asked to do.
class THeadlessDisplay : public IDisplayBackend {
public:
    bool Started = false;
    bool FullScreen = false;
    bool Available = true;             // ReadyToDraw's view of the output
    bool FullScreenFails = false;      // a screen that cannot take the full-screen mode
    int WindowWidth = PlayfieldWidth;  // the client area, which a resized window changes
    int WindowHeight = PlayfieldHeight;
    int Presented = 0;
    int Starts = 0;

    TSurfaceFormat Start(bool fullScreen) override;
    void Stop() override { Started = false; }
    bool Ready() override { return Started && Available; }
    void Present(SDL_Surface*) override { ++Presented; }
};

// Keys held and a joystick as a script sets them.
class THeadlessInput : public IInputBackend {
public:
    std::set<int> Held;  // virtual-key codes
    TJoystickReading Joy;
    bool IsActive = true;

    bool KeyDown(int virtualKey) override { return Held.count(virtualKey) != 0; }
    TJoystickReading Joystick() override { return Joy; }
    bool Active() override { return IsActive; }
};

// A sound started, as recorded.
struct TSoundEvent {
    std::string Name;
    bool Wait = false;  // filled in by the form's PlaySound record, not the device
};

// A sound device that records the sounds started and never plays one.
class THeadlessSound : public ISoundBackend {
public:
    bool DeviceAvailable = true;
    bool IsOpen = false;
    std::vector<std::string> Loaded;   // by handle
    std::vector<std::string> Started;  // names of every copy started, in order

    bool Open() override { return IsOpen = DeviceAvailable; }
    void Close() override { IsOpen = false; }
    int Load(const assets::PcmWave&, std::string_view name) override {
        Loaded.emplace_back(name);
        return static_cast<int>(Loaded.size()) - 1;
    }
    int Play(int sound) override {
        if (!IsOpen || sound < 0 || sound >= static_cast<int>(Loaded.size())) return -1;
        Started.push_back(Loaded[static_cast<std::size_t>(sound)]);
        return static_cast<int>(Started.size()) - 1;
    }
    bool Playing(int) override { return false; }
};

// A window that records its boxes and answers the name prompt from a queue.
class THeadlessWindow : public IWindowBackend {
public:
    std::string Caption;
    TMainMenu* Menu = nullptr;
    TBorderStyle BorderStyle = TBorderStyle::Single;
    TCursor Cursor = TCursor::Default;
    bool PlacementSaved = false;
    int PlacementRestores = 0;
    bool Closed = false;

    // A box that was shown.
    struct TBox {
        std::string Kind;  // "error", "information", "input"
        std::string Caption;
        std::string Text;
    };
    std::vector<TBox> Boxes;
    // Answers for the next input boxes; an empty optional is Cancel. With none queued, Cancel.
    std::deque<std::optional<std::string>> Answers;
    // Called when an error box would open (the simulator prints it).
    void (*OnError)(const std::string& caption, const std::string& message) = nullptr;

    void SetCaption(const std::string& caption) override { Caption = caption; }
    void SetMenu(TMainMenu* menu) override { Menu = menu; }
    void SetBorderStyle(TBorderStyle style) override { BorderStyle = style; }
    void SetCursor(TCursor cursor) override { Cursor = cursor; }
    void SaveWindowPlacement() override { PlacementSaved = true; }
    void RestoreWindowPlacement() override {
        if (PlacementSaved) ++PlacementRestores;
        PlacementSaved = false;
    }
    void Close() override { Closed = true; }
    void ShowError(const std::string& caption, const std::string& message) override;
    void ShowInformation(const std::string& caption, const std::string& message) override {
        Boxes.push_back({"information", caption, message});
    }
    std::string InputBox(const std::string& caption, const std::string& prompt, const std::string& defaultText,
                         int maxLength) override;
};

}  // namespace velkaron
