// Program start: the application and its title, the main form, the message loop.
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>

#include "platform/Application.h"
#include "platform/Desktop.h"
#include "platform/sdl/SdlApplication.h"
#include "shell/MainForm.h"

int main() {
    // The high-score stamps use the user's own short date form; numbers stay as the game writes them.
    std::setlocale(LC_ALL, "");
    std::setlocale(LC_NUMERIC, "C");

    velkaron::TApplication application;
    application.Title = "Velkaron1";

    if (const char* missing = velkaron::MissingDesktop()) {
        std::fprintf(stderr, "velkaron: %s\n", missing);
        return 1;
    }

    std::unique_ptr<velkaron::sdl::TSdlApplication> sdl;
    try {
        sdl = std::make_unique<velkaron::sdl::TSdlApplication>(application, velkaron::TMainForm::Caption);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "velkaron: %s\n", e.what());
        return 1;
    }

    const velkaron::sdl::TRendererChoice& renderer = sdl->Screen.RendererChoice();
    std::fprintf(stderr, "velkaron: drawing with SDL's %s renderer: %s\n", renderer.Driver.c_str(),
                 renderer.Reason.c_str());

    // The window shows before the form loads its pictures and sounds and the sound device opens: a
    // window that appears at once is what a player sees of start-up.
    sdl->Screen.Show();
    sdl->Library.StartPads();

    // Creating the form runs FormCreate; its own errors are shown in the error box.
    std::unique_ptr<velkaron::TMainForm> form;
    application.Guarded([&] { form = std::make_unique<velkaron::TMainForm>(application, sdl->Platform()); });
    if (!form) return 1;

    // Showing the form starts the display, and with it the frames.
    application.Guarded([&] { form->Show(); });
    sdl->Run(*form);

    form.reset();
    application.Window = nullptr;
    return 0;
}
