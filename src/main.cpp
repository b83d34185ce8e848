// Program start: the application and its title, the main form, the message loop.
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "actors/Player.h"
#include "platform/Application.h"
#include "platform/Desktop.h"
#include "platform/DXTimer.h"
#include "platform/DurableFile.h"
#include "platform/sdl/SdlApplication.h"
#include "replay/ReplayFile.h"
#include "shell/CommandLine.h"
#include "shell/HiScoreReplays.h"
#include "shell/MainForm.h"

namespace {

// --export-replay: the replay of a rank of this folder's table, written to a file; no window.
int ExportReplay(int rank, const std::string& outFile) {
    using namespace velkaron;
    try {
        THiScoreTable table;
        const auto bytes = ReadOrdinaryFile(THiScoreTable::FileName, THiScoreTable::RecordSize);
        if (!bytes || bytes->size() != THiScoreTable::RecordSize) {
            std::fprintf(stderr, "velkaron: there is no high-score table (%s) in this folder\n", THiScoreTable::FileName);
            return 1;
        }
        table = THiScoreTable::FromBytes(std::span<const std::uint8_t, THiScoreTable::RecordSize>(bytes->data(), bytes->size()));
        THiScoreReplays replays;
        replays.Load(".");
        if (!replays.LoadWarning().empty()) std::fprintf(stderr, "velkaron: %s\n", replays.LoadWarning().c_str());
        const TReplay* replay = replays.For(table, rank);
        if (!replay) {
            std::fprintf(stderr, "velkaron: rank %d of the high-score table has no replay\n", rank);
            return 1;
        }
        ReplaceFile(outFile, EncodeReplay(*replay));
        std::printf("velkaron: the replay of rank %d (%s, %d) is written to %s\n", rank, replay->Name.c_str(),
                    replay->FinalScore, outFile.c_str());
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "velkaron: %s: %s\n", outFile.c_str(), e.what());
        return 1;
    }
}

}  // namespace

int main(int argc, char* argv[]) {
    // The high-score stamps use the user's own short date form; numbers stay as the game writes them.
    std::setlocale(LC_ALL, "");
    std::setlocale(LC_NUMERIC, "C");

    const velkaron::TCommandLine command =
        velkaron::ParseCommandLine(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0)));
    switch (command.Action) {
        case velkaron::TCommandLine::TAction::Help:
            std::fputs(velkaron::CommandLineUsage(), stdout);
            return 0;
        case velkaron::TCommandLine::TAction::Error:
            std::fprintf(stderr, "velkaron: %s\n", command.Error.c_str());
            return 2;
        case velkaron::TCommandLine::TAction::ExportReplay:
            return ExportReplay(command.Rank, command.OutFile);
        case velkaron::TCommandLine::TAction::Play:
            break;
    }
    // A replay to watch is read before any window opens: a file that is no replay is said at once.
    std::optional<velkaron::TReplay> watch;
    if (!command.ReplayFile.empty()) {
        try {
            watch = velkaron::ReadReplayFile(command.ReplayFile);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "velkaron: %s\n", e.what());
            return 1;
        }
    }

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
    sdl->Input.SetShipStep(velkaron::TPlayerSprite::Speed * velkaron::FrameMs);

    // Creating the form runs FormCreate; its own errors are shown in the error box.
    std::unique_ptr<velkaron::TMainForm> form;
    application.Guarded([&] { form = std::make_unique<velkaron::TMainForm>(application, sdl->Platform()); });
    if (!form) return 1;

    // Showing the form starts the display, and with it the frames.
    form->ReportReplayEnds = true;
    application.Guarded([&] { form->Show(); });
    if (watch) application.Guarded([&] { form->WatchReplay(*watch); });
    sdl->Run(*form);

    form.reset();
    application.Window = nullptr;
    return 0;
}
