#include "platform/WindowProcedure.h"

#include "platform/RenderWindow.h"
#include "platform/SdlGamepads.h"
#include "platform/X11WindowWatch.h"

namespace parvex {

namespace {

constexpr const char* ownerKey = "parvex.RenderWindow";

// Both Enter keys are the one Return key to the keyboard state.
bool isEnter(SDL_Keycode key) { return key == SDLK_RETURN || key == SDLK_KP_ENTER; }

}  // namespace

void WindowProcedure::attach(SDL_Window* window, RenderWindow& owner) { SDL_SetWindowData(window, ownerKey, &owner); }

RenderWindow* WindowProcedure::ownerOf(Uint32 windowId) {
    SDL_Window* window = SDL_GetWindowFromID(windowId);
    if (window == nullptr) return nullptr;
    return static_cast<RenderWindow*>(SDL_GetWindowData(window, ownerKey));
}

void WindowProcedure::dispatch(const SDL_Event& event, RenderWindow& pumping) {
    switch (event.type) {
    case SDL_QUIT:
        // The window system asks the program to close.
        pumping.requestClose();
        break;
    case SDL_SYSWMEVENT:
        X11WindowWatch::noteEvent(event);
        break;
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
        if (pumping.gamepads != nullptr) pumping.gamepads->onDeviceEvent(event);
        break;
    case SDL_WINDOWEVENT:
        if (RenderWindow* window = ownerOf(event.window.windowID)) onWindowEvent(*window, event.window);
        break;
    case SDL_KEYDOWN:
        if (RenderWindow* window = ownerOf(event.key.windowID)) onKeyDown(*window, event.key);
        break;
    case SDL_KEYUP:
        if (RenderWindow* window = ownerOf(event.key.windowID)) onKeyUp(*window, event.key);
        break;
    case SDL_MOUSEMOTION:
        if (RenderWindow* window = ownerOf(event.motion.windowID)) setCursor(*window, true);
        break;
    default:
        break;
    }
}

void WindowProcedure::onWindowEvent(RenderWindow& window, const SDL_WindowEvent& event) {
    switch (event.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        if (!window.minimized) window.onResize();
        window.repaint();
        break;
    case SDL_WINDOWEVENT_EXPOSED:
        window.repaint();
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        window.minimized = true;
        break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
        window.minimized = false;
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        window.onActivate();
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        window.onDeactivate();
        break;
    case SDL_WINDOWEVENT_ENTER:
        setCursor(window, true);
        break;
    case SDL_WINDOWEVENT_LEAVE:
        setCursor(window, false);
        break;
    case SDL_WINDOWEVENT_CLOSE:
        window.requestClose();
        break;
    default:
        break;
    }
}

void WindowProcedure::onKeyDown(RenderWindow& window, const SDL_KeyboardEvent& event) {
    // The latch makes a held Alt+Enter toggle once: key repeat finds it set.
    if (!isEnter(event.keysym.sym) || (event.keysym.mod & KMOD_ALT) == 0 || window.altEnterHeld) return;
    window.altEnterHeld = true;
    window.setFullscreen(!window.isFullscreen());
}

void WindowProcedure::onKeyUp(RenderWindow& window, const SDL_KeyboardEvent& event) {
    // Released with or without Alt still held: either way the next press toggles.
    if (isEnter(event.keysym.sym)) window.altEnterHeld = false;
}

// The pointer hides over the client area only while the window is asked to hide it,
// and shows again when it leaves the client area.
void WindowProcedure::setCursor(RenderWindow& window, bool overClientArea) {
    if (window.isCursorVisible()) {
        window.cursorHiddenByWindow = false;
        SDL_ShowCursor(SDL_ENABLE);
    } else if (overClientArea) {
        if (!window.cursorHiddenByWindow) {
            window.cursorHiddenByWindow = true;
            SDL_ShowCursor(SDL_DISABLE);
        }
    } else if (window.cursorHiddenByWindow) {
        window.cursorHiddenByWindow = false;
        SDL_ShowCursor(SDL_ENABLE);
    }
}

}  // namespace parvex
