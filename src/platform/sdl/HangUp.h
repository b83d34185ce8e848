// The terminal going away (SIGHUP) ends the game the way SIGTERM does: SDL turns SIGTERM into a
// quit event, and this turns a hang-up into the same, so the game ends cleanly and an open name
// prompt is answered as Cancel with its entry saved.
#pragma once

namespace velkaron::sdl {

class THangUp {
public:
    // Catches SIGHUP until destroyed, unless it is ignored (a game started under nohup keeps that).
    THangUp();
    ~THangUp();
    THangUp(const THangUp&) = delete;
    THangUp& operator=(const THangUp&) = delete;

    // Posts the quit event for a hang-up that came since the last call; the event loops call it
    // before each wait.
    static void PostQuit();

private:
    bool Installed = false;
};

}  // namespace velkaron::sdl
