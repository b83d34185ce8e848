// The menu's three commands: the sound switch, full screen and back, the About box.
#include "shell/MainForm.h"

namespace velkaron {

void TMainForm::SoundOn1Click() {
    SoundSwitch.Toggle(Platform.Clock.Milliseconds());
    UpdateSoundOn();
}

// The display is shut down before the window changes its style and started again only after
// FullScreen holds its new value, so it comes up in the new mode.
void TMainForm::FullScreenOff1Click() {
    DXDraw.FinalizeDisplay();
    if (DXDraw.FullScreen) {
        Platform.Window.RestoreWindowPlacement();
        Platform.Window.SetCursor(TCursor::Default);
        Platform.Window.SetBorderStyle(TBorderStyle::Sizeable);
        DXDraw.FullScreen = false;
    } else {
        // The placement is saved while the window still has its border, for the way back to
        // restore.
        Platform.Window.SaveWindowPlacement();
        Platform.Window.SetCursor(TCursor::None);
        Platform.Window.SetBorderStyle(TBorderStyle::None);
        DXDraw.FullScreen = true;
    }
    DXDraw.InitializeDisplay();
}

void TMainForm::About1Click() {
    Platform.Window.ShowInformation(
        "Information", std::string("< ") + MakerLine + " >< " + AuthorLine + " >< Contact: " + ContactLine + " >");
}

}  // namespace velkaron
