// Emscripten's library functions as the game needs them in the browser, linked in by web/web.cmake.
mergeInto(LibraryManager.library, {
    // The time of the next animation frame, in milliseconds; the program sleeps until then
    // (src/platform/web/FramePacing.cpp). It wakes as a timer's sleep does, so that main ending after
    // it still ends the runtime (Module.onExit).
    velkaron_next_animation_frame__deps: ['$callUserCallback', '$runtimeKeepalivePush', '$runtimeKeepalivePop'],
    velkaron_next_animation_frame: function() {
        return Asyncify.handleSleep(function(wakeUp) {
            runtimeKeepalivePush();
            requestAnimationFrame(function(time) {
                runtimeKeepalivePop();
                callUserCallback(function() {
                    wakeUp(time);
                });
            });
        });
    },

    // SDL sleeps for no time after every present (emscripten_sleep(0)) so that the browser gets to
    // show it. The loop gives the browser its turn at every animation frame already, and each of
    // those sleeps cost an unwinding and rewinding of the whole call stack and a browser task of its
    // own. Sleeps of some length (the boxes' and the name prompt's waits, SDL_Delay) are Emscripten's,
    // as they were.
    emscripten_sleep__deps: ['$safeSetTimeout'],
    emscripten_sleep: function(ms) {
        if (ms == 0) return;
        Asyncify.handleSleep(function(wakeUp) {
            safeSetTimeout(wakeUp, ms);
        });
    },
});
