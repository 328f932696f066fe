#pragma once
#include <SDL.h>

namespace parvex {

class RenderWindow;

// The window procedure: takes each event the message pump drains and applies it to
// the RenderWindow whose window it concerns (size, activation, pointer, Alt+Enter,
// close), and gamepads plugged in or out to the pumping window's gamepads. Events
// for a window no RenderWindow has claimed yet are skipped.
class WindowProcedure {
public:
    // Records `owner` in the window, where dispatch finds it again.
    static void attach(SDL_Window* window, RenderWindow& owner);
    // `pumping` is the window whose processMessages drained the event; it takes the
    // events that name no window.
    static void dispatch(const SDL_Event& event, RenderWindow& pumping);

private:
    static RenderWindow* ownerOf(Uint32 windowId);
    static void onWindowEvent(RenderWindow& window, const SDL_WindowEvent& event);
    static void onKeyDown(RenderWindow& window, const SDL_KeyboardEvent& event);
    static void onKeyUp(RenderWindow& window, const SDL_KeyboardEvent& event);
    static void setCursor(RenderWindow& window, bool overClientArea);
};

}  // namespace parvex
