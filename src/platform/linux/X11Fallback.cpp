/*
 * Makes a window cover its display on an X11 session where no window manager answers for it.
 * CoverDisplayIfUnmanaged first makes sure SDL's window is an X11 one, then loads the Xlib
 * functions, then looks for a manager on the root window. If any of these steps fails or a manager
 * is found, the window stays as it is.
 */
#include "platform/sdl/X11Fallback.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

namespace velkaron::sdl {

namespace {

// Xlib comes with SDL's X11 driver; it is looked up rather than linked, so nothing changes for a
// build or a session without X.
struct TXlib {
    using InternAtom = Atom (*)(Display*, const char*, Bool);
    using GetWindowProperty = int (*)(Display*, Window, Atom, long, long, Bool, Atom, Atom*, int*, unsigned long*,
                                      unsigned long*, unsigned char**);
    using Free = int (*)(void*);
    using MoveResizeWindow = int (*)(Display*, Window, int, int, unsigned int, unsigned int);
    using RaiseWindow = int (*)(Display*, Window);
    using Flush = int (*)(Display*);
    using DefaultRootWindowOf = Window (*)(Display*);

    InternAtom FInternAtom = nullptr;
    GetWindowProperty FGetWindowProperty = nullptr;
    Free FFree = nullptr;
    MoveResizeWindow FMoveResizeWindow = nullptr;
    RaiseWindow FRaiseWindow = nullptr;
    Flush FFlush = nullptr;
    DefaultRootWindowOf FDefaultRootWindow = nullptr;

    // Must return true before any of the pointers is called; a single missing function counts as
    // failure.
    bool Load() {
        // The library is opened on the first call and kept for the life of the process; a failed
        // opening is remembered too.
        static void* library = SDL_LoadObject("libX11.so.6");
        if (!library) return false;
        FInternAtom = reinterpret_cast<InternAtom>(SDL_LoadFunction(library, "XInternAtom"));
        FGetWindowProperty = reinterpret_cast<GetWindowProperty>(SDL_LoadFunction(library, "XGetWindowProperty"));
        FFree = reinterpret_cast<Free>(SDL_LoadFunction(library, "XFree"));
        FMoveResizeWindow = reinterpret_cast<MoveResizeWindow>(SDL_LoadFunction(library, "XMoveResizeWindow"));
        FRaiseWindow = reinterpret_cast<RaiseWindow>(SDL_LoadFunction(library, "XRaiseWindow"));
        FFlush = reinterpret_cast<Flush>(SDL_LoadFunction(library, "XFlush"));
        FDefaultRootWindow = reinterpret_cast<DefaultRootWindowOf>(SDL_LoadFunction(library, "XDefaultRootWindow"));
        return FInternAtom && FGetWindowProperty && FFree && FMoveResizeWindow && FRaiseWindow && FFlush &&
               FDefaultRootWindow;
    }
};

// A window manager that follows the desktop conventions announces itself on the root window.
bool WindowManagerRunning(const TXlib& x, Display* display) {
    // True asks only for an atom that exists already, so None means no client has ever used the
    // name on this display.
    const Atom check = x.FInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long items = 0, remaining = 0;
    unsigned char* data = nullptr;
    // One 32-bit unit is enough, as only the property's presence matters. A missing property still
    // returns Success, with zero items, hence the test of both below.
    const int status = x.FGetWindowProperty(display, x.FDefaultRootWindow(display), check, 0, 1, False, AnyPropertyType,
                                            &type, &format, &items, &remaining, &data);
    // Xlib allocates the data, and the caller has to free it.
    if (data) x.FFree(data);
    return status == Success && items > 0;
}

}  // namespace

void CoverDisplayIfUnmanaged(SDL_Window* window) {
    SDL_SysWMinfo info;
    // SDL requires the version to be filled in before SDL_GetWindowWMInfo is called.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    TXlib x;
    if (!x.Load() || WindowManagerRunning(x, info.info.x11.display)) return;
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window), &bounds) != 0) return;
    // The bounds are in desktop coordinates, so a window on a second display at 1920, 0 is moved
    // there and not to the first.
    x.FMoveResizeWindow(info.info.x11.display, info.info.x11.window, bounds.x, bounds.y,
                        static_cast<unsigned>(bounds.w), static_cast<unsigned>(bounds.h));
    x.FRaiseWindow(info.info.x11.display, info.info.x11.window);
    // Xlib buffers requests; the flush sends them now.
    x.FFlush(info.info.x11.display);
}

}  // namespace velkaron::sdl
