#pragma once
#include <SDL.h>

#include <array>
#include <string_view>
#include <vector>

#include "host/Gamepads.h"

namespace parvex {

// Gamepads through SDL's game-controller layer, which maps each known pad to one
// layout of buttons. The first pad plugged in drives port 1, the next port 2; a pad
// pulled out frees its port for the next one (or one waiting). As on the console's
// pad: the east button (B on an Xbox pad, Circle) is A, the south one (A, Cross) B,
// Back is Select, Start is Start, and the D-pad and the left stick are the directions.
// A binding can choose another pad and other inputs for a port.
class SdlGamepads final : public IGamepads {
public:
    static constexpr int ports = 2;
    // A stick this far from its centre (of 32767) presses its direction.
    static constexpr Sint16 deadZone = 8000;
    // Codes of the left stick's directions, after SDL's button numbers.
    enum StickInput : int { StickUp = 100, StickDown, StickLeft, StickRight };

    // Which pad drives a port and the inputs that press each of its buttons (in the
    // order the console reads them: A, B, Select, Start, Up, Down, Left, Right).
    struct Binding {
        int pad = 0;  // 0 the first pad plugged in, 1 the second, -1 none
        std::array<std::vector<int>, 8> inputs;
    };

    // The code of a pad input named by its place (south, east, dpup, stick_left...),
    // -1 for a name it does not know.
    static int inputCode(std::string_view name);
    // The binding each port has until bound otherwise: pad `port`, as described above.
    static Binding standardBinding(int port);

    SdlGamepads();
    ~SdlGamepads() override;
    SdlGamepads(const SdlGamepads&) = delete;
    SdlGamepads& operator=(const SdlGamepads&) = delete;

    // SDL_CONTROLLERDEVICEADDED and SDL_CONTROLLERDEVICEREMOVED, as the window pumps them.
    void onDeviceEvent(const SDL_Event& event);
    uint8_t buttons(int port) override;
    void bind(int port, const Binding& binding);
    // The instance id of the pad driving `port`, or -1.
    SDL_JoystickID padOn(int port) const;

private:
    void plug(int deviceIndex);
    void pullOut(SDL_JoystickID instance);
    bool drives(SDL_JoystickID instance) const;

    bool pressed(SDL_GameController* pad, int input) const;

    SDL_GameController* pads[ports] = {};
    Binding bindings[ports] = {standardBinding(0), standardBinding(1)};
    bool started = false;
};

}  // namespace parvex
