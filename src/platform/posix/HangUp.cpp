#include "platform/sdl/HangUp.h"

#include <SDL2/SDL_events.h>
#include <signal.h>

namespace velkaron::sdl {

namespace {

volatile sig_atomic_t HungUp = 0;

// Only the flag: SDL's queue takes locks, which a signal handler must not.
void OnHangUp(int) {
    HungUp = 1;
}

}  // namespace

THangUp::THangUp() {
    struct sigaction current {};
    if (sigaction(SIGHUP, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) return;
    struct sigaction action {};
    action.sa_handler = OnHangUp;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;  // a save under way finishes its writes
    Installed = sigaction(SIGHUP, &action, nullptr) == 0;
}

THangUp::~THangUp() {
    if (!Installed) return;
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(SIGHUP, &action, nullptr);
}

void THangUp::PostQuit() {
    if (!HungUp) return;
    HungUp = 0;
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
}

}  // namespace velkaron::sdl
