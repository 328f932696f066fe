#pragma once
#include <SDL.h>

namespace parvex {

// A gamepad made by SDL itself, for tests: a virtual joystick whose game-controller
// mapping SDL derives from its buttons and axes, so that the program reads it through
// the same SDL_GameController path as a real pad. Plugging it in and out raises SDL's
// hot-plug events. Needs SDL's joystick subsystem started.
class VirtualGamepad {
public:
    VirtualGamepad();
    ~VirtualGamepad();
    VirtualGamepad(const VirtualGamepad&) = delete;
    VirtualGamepad& operator=(const VirtualGamepad&) = delete;

    bool isPlugged() const { return joystick != nullptr; }
    SDL_JoystickID instance() const { return instanceId; }
    // Effective from SDL's next event pump.
    void press(SDL_GameControllerButton button, bool down);
    void tilt(SDL_GameControllerAxis axis, Sint16 value);
    void unplug();

private:
    SDL_Joystick* joystick = nullptr;
    SDL_JoystickID instanceId = -1;
};

}  // namespace parvex
