/*
 * Supplies the fixture and helpers the window tests share. DummyVideoTest selects the driver
 * before each test body, so a RenderWindow built inside the test gets a window. sdlWindow and
 * windowId turn the object's handle into the SDL window and its ID, which the push helpers stamp
 * on events so processMessages can route them. Geometry, with centredOnScreen and wholeScreen,
 * gives the expected client rectangles from display 0.
 */
#pragma once
// Windows on SDL's dummy video driver: real SDL windows with no display, and events
// pushed into SDL's queue as the window system would deliver them.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>

#include "platform/RenderWindow.h"

namespace parvex::test {

class DummyVideoTest : public testing::Test {
protected:
    // Overwrites any existing setting, and runs before the test body, which may still override it.
    void SetUp() override { setenv("SDL_VIDEODRIVER", "dummy", 1); }
};

// The handle is cast back to the SDL window; after a close it is null.
inline SDL_Window* sdlWindow(RenderWindow& window) { return static_cast<SDL_Window*>(window.handle()); }

inline Uint32 windowId(RenderWindow& window) { return SDL_GetWindowID(sdlWindow(window)); }

// data1 and data2 default to 0; the tests here only push kinds that need no payload.
inline void pushWindowEvent(Uint32 id, Uint8 kind, int data1 = 0, int data2 = 0) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = id;
    event.window.event = kind;
    event.window.data1 = data1;
    event.window.data2 = data2;
    SDL_PushEvent(&event);
}

inline void pushKey(Uint32 id, SDL_Keycode key, Uint16 modifiers, bool down, bool repeat = false) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.windowID = id;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = repeat ? 1 : 0;
    event.key.keysym.sym = key;
    // The scancode is derived from the keycode so the event resembles what SDL delivers, and
    // repeat set to 1 marks an auto-repeat.
    event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    event.key.keysym.mod = modifiers;
    SDL_PushEvent(&event);
}

struct Geometry {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    // The defaulted comparison checks all four fields, so position and size must both match.
    bool operator==(const Geometry&) const = default;
};

inline void PrintTo(const Geometry& g, std::ostream* out) {
    *out << g.width << "x" << g.height << " at (" << g.x << ", " << g.y << ")";
}

// Where the window system has the client area.
inline Geometry clientArea(RenderWindow& window) {
    Geometry g;
    SDL_GetWindowPosition(sdlWindow(window), &g.x, &g.y);
    SDL_GetWindowSize(sdlWindow(window), &g.width, &g.height);
    return g;
}

inline Geometry centredOnScreen(int width, int height) {
    SDL_Rect screen{};
    SDL_GetDisplayBounds(0, &screen);
    // Integer division puts any odd leftover pixel on the right or bottom, e.g. a 511-wide window
    // on a 1024-wide screen sits at x = 256.
    return Geometry{screen.x + (screen.w - width) / 2, screen.y + (screen.h - height) / 2, width, height};
}

inline Geometry wholeScreen() {
    SDL_Rect screen{};
    SDL_GetDisplayBounds(0, &screen);
    // The bounds of display 0, which a full-screen window is expected to match exactly.
    return Geometry{screen.x, screen.y, screen.w, screen.h};
}

}  // namespace parvex::test
