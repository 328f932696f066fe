#include "platform/X11WindowWatch.h"

#include <SDL_syswm.h>

#include <array>

namespace parvex {

#if defined(SDL_VIDEO_DRIVER_X11)

namespace {

struct Watched {
    SDL_Window* window = nullptr;  // null once SDL destroyed it
    Display* display = nullptr;
    ::Window id = 0;
    bool gone = false;
};

// Xlib calls its error handler with nothing but the display and the error, so the
// watched windows live where the handler reaches them. Errors about a window can come
// after SDL has let it go; it stays on the list for as long as there is room.
std::array<Watched, 16> watched;
std::size_t nextSlot = 0;
XErrorHandler previousHandler = nullptr;

Watched* byWindow(SDL_Window* window) {
    for (Watched& w : watched)
        if (w.window == window && window != nullptr) return &w;
    return nullptr;
}

Watched* byId(::Window id) {
    for (Watched& w : watched)
        if (w.id == id && id != 0) return &w;
    return nullptr;
}

bool describe(SDL_Window* window, SDL_SysWMinfo& info) {
    SDL_VERSION(&info.version);
    return window != nullptr && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11;
}

// SDL replaces a window's X window when it gives the window a renderer of its own (its
// first surface on a display with OpenGL), and destroys the old one itself.
void follow(Watched& w) {
    SDL_SysWMinfo info;
    if (w.window == nullptr || !describe(w.window, info) || info.info.x11.window == w.id) return;
    w.id = info.info.x11.window;
    w.gone = false;
}

int takeError(Display* display, XErrorEvent* error) {
    if (Watched* w = byId(error->resourceid)) {
        w->gone = true;
        return 0;
    }
    return previousHandler != nullptr ? previousHandler(display, error) : 0;
}

}  // namespace

void X11WindowWatch::watch(SDL_Window* window) {
    SDL_SysWMinfo info;
    if (!describe(window, info)) return;
    if (byWindow(window) != nullptr) return;
    // X hands a freed id out again: a new window under it is not the old one.
    while (Watched* old = byId(info.info.x11.window)) *old = Watched{};
    watched[nextSlot] = Watched{window, info.info.x11.display, info.info.x11.window, false};
    nextSlot = (nextSlot + 1) % watched.size();
    // Installed once; SDL's own handler, installed when its video started, takes the rest.
    if (previousHandler == nullptr) previousHandler = XSetErrorHandler(takeError);
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

void X11WindowWatch::noteEvent(const SDL_Event& event) {
    if (event.type != SDL_SYSWMEVENT || event.syswm.msg == nullptr) return;
    const SDL_SysWMmsg& message = *event.syswm.msg;
    if (message.subsystem != SDL_SYSWM_X11 || message.msg.x11.event.type != DestroyNotify) return;
    for (Watched& w : watched) follow(w);
    if (Watched* w = byId(message.msg.x11.event.xdestroywindow.window)) w->gone = true;
}

bool X11WindowWatch::isGone(SDL_Window* window) {
    Watched* w = byWindow(window);
    if (w == nullptr || !w->gone) return false;
    // An error or a report about the X window SDL itself replaced is no loss.
    follow(*w);
    return w->gone;
}

void X11WindowWatch::destroy(SDL_Window* window) {
    Watched* w = byWindow(window);
    SDL_DestroyWindow(window);
    if (w == nullptr) return;
    w->window = nullptr;
    XSync(w->display, False);
}

#else

void X11WindowWatch::watch(SDL_Window*) {}
void X11WindowWatch::noteEvent(const SDL_Event&) {}
bool X11WindowWatch::isGone(SDL_Window*) { return false; }
void X11WindowWatch::destroy(SDL_Window* window) { SDL_DestroyWindow(window); }

#endif

}  // namespace parvex
