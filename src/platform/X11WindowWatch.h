#pragma once
#include <SDL.h>

namespace parvex {

// Notices an X window destroyed by another client (`xdotool windowclose`, a window
// manager or session tearing it down). X reports it with a DestroyNotify event, and
// every request the program still makes on the window fails with an error that Xlib's
// default handler answers by ending the process. The watch takes the errors about
// watched windows and marks the window gone, so that the program can end in order.
// Windows of other video drivers are not watched.
class X11WindowWatch {
public:
    static void watch(SDL_Window* window);
    // Takes an SDL_SYSWMEVENT that reports a watched window's destruction.
    static void noteEvent(const SDL_Event& event);
    // True once the X window behind `window` was destroyed from outside.
    static bool isGone(SDL_Window* window);
    // SDL_DestroyWindow, and for a watched window a wait for the X server's answers,
    // so that the errors a gone window draws meet this watch and not a later handler.
    static void destroy(SDL_Window* window);
};

}  // namespace parvex
