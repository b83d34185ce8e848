// Emscripten's library functions as the game needs them in the browser, linked in by web/web.cmake.
mergeInto(LibraryManager.library, {
    // The time of the next animation frame, in milliseconds; the program sleeps until then
    // (src/platform/web/FramePacing.cpp). It wakes as a timer's sleep does, so that main ending after
    // it still ends the runtime (Module.onExit). While the page holds the game still (a phone held
    // upright, web/velkaron-touch.js) the frame waits in Module.holdFrames, and then for the next
    // animation frame: as after a hidden tab, the gap makes that one frame, not a burst of them.
    velkaron_next_animation_frame__deps: ['$callUserCallback', '$runtimeKeepalivePush', '$runtimeKeepalivePop'],
    velkaron_next_animation_frame: function() {
        return Asyncify.handleSleep(function(wakeUp) {
            runtimeKeepalivePush();
            requestAnimationFrame(function arrived(time) {
                var held = Module['holdFrames'];
                if (held) {
                    held.push(function() {
                        requestAnimationFrame(arrived);
                    });
                    return;
                }
                runtimeKeepalivePop();
                callUserCallback(function() {
                    wakeUp(time);
                });
            });
        });
    },

    // The area (x, y, w, h) of the window's pixels (RGBA, width x height at `pixels` in the program's
    // memory) onto the canvas (src/platform/web/SurfaceUpload.cpp). The image is a view of the memory,
    // made again only when the memory grows or the surface moves: the canvas copies the area once,
    // where SDL's present copied the whole surface into an image of its own in a JavaScript loop.
    // The context is made as SDL makes it.
    velkaron_put_window__deps: ['$Browser'],
    velkaron_put_window: function(pixels, width, height, x, y, w, h) {
        var canvas = Module['canvas'];
        var put = Module.velkaronPut || (Module.velkaronPut = {});
        if (put.canvas !== canvas) {
            put.context = Browser.createContext(canvas, false, true);
            put.canvas = canvas;
        }
        var image = put.image;
        if (!image || image.data.buffer !== HEAPU8.buffer || put.pixels !== pixels || image.width !== width ||
            image.height !== height) {
            image = put.image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4), width, height);
            put.pixels = pixels;
        }
        put.context.putImageData(image, 0, 0, x, y, w, h);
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
