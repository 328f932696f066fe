#pragma once
#include <SDL.h>

#include "host/Gamepads.h"

namespace parvex {

// Gamepads through SDL's game-controller layer, which maps each known pad to one
// layout of buttons. The first pad plugged in drives port 1, the next port 2; a pad
// pulled out frees its port for the next one (or one waiting). As on the console's
// pad: the east button (B on an Xbox pad, Circle) is A, the south one (A, Cross) B,
// Back is Select, Start is Start, and the D-pad and the left stick are the directions.
class SdlGamepads final : public IGamepads {
public:
    static constexpr int ports = 2;
    // A stick this far from its centre (of 32767) presses its direction.
    static constexpr Sint16 deadZone = 8000;

    SdlGamepads();
    ~SdlGamepads() override;
    SdlGamepads(const SdlGamepads&) = delete;
    SdlGamepads& operator=(const SdlGamepads&) = delete;

    // SDL_CONTROLLERDEVICEADDED and SDL_CONTROLLERDEVICEREMOVED, as the window pumps them.
    void onDeviceEvent(const SDL_Event& event);
    uint8_t buttons(int port) override;
    // The instance id of the pad driving `port`, or -1.
    SDL_JoystickID padOn(int port) const;

private:
    void plug(int deviceIndex);
    void pullOut(SDL_JoystickID instance);
    bool drives(SDL_JoystickID instance) const;

    SDL_GameController* pads[ports] = {};
    bool started = false;
};

}  // namespace parvex
