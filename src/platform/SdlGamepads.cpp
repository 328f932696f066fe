#include "platform/SdlGamepads.h"

namespace parvex {

namespace {

// The console pad's buttons in the order a port reads them.
enum : uint8_t { A = 1, B = 2, Select = 4, Start = 8, Up = 16, Down = 32, Left = 64, Right = 128 };

struct ButtonPress {
    SDL_GameControllerButton button;
    uint8_t presses;
};

constexpr ButtonPress buttonPresses[] = {
    {SDL_CONTROLLER_BUTTON_B, A},          {SDL_CONTROLLER_BUTTON_A, B},
    {SDL_CONTROLLER_BUTTON_BACK, Select},  {SDL_CONTROLLER_BUTTON_START, Start},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, Up},   {SDL_CONTROLLER_BUTTON_DPAD_DOWN, Down},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, Left}, {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, Right},
};

SDL_JoystickID instanceOf(SDL_GameController* pad) {
    return pad != nullptr ? SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) : -1;
}

}  // namespace

SdlGamepads::SdlGamepads() {
    // Buttons by place, not by printed label: a Nintendo pad's east button is A too.
    SDL_SetHint(SDL_HINT_GAMECONTROLLER_USE_BUTTON_LABELS, "0");
    // SDL announces the pads already plugged in as events, which the window pumps.
    started = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

SdlGamepads::~SdlGamepads() {
    for (SDL_GameController*& pad : pads) {
        if (pad != nullptr) SDL_GameControllerClose(pad);
        pad = nullptr;
    }
    if (started) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void SdlGamepads::onDeviceEvent(const SDL_Event& event) {
    if (!started) return;
    if (event.type == SDL_CONTROLLERDEVICEADDED) plug(event.cdevice.which);
    if (event.type == SDL_CONTROLLERDEVICEREMOVED) pullOut(event.cdevice.which);
}

void SdlGamepads::plug(int deviceIndex) {
    if (drives(SDL_JoystickGetDeviceInstanceID(deviceIndex))) return;
    for (SDL_GameController*& pad : pads) {
        if (pad != nullptr) continue;
        pad = SDL_GameControllerOpen(deviceIndex);
        return;
    }
}

void SdlGamepads::pullOut(SDL_JoystickID instance) {
    for (SDL_GameController*& pad : pads) {
        if (pad == nullptr || instanceOf(pad) != instance) continue;
        SDL_GameControllerClose(pad);
        pad = nullptr;
    }
    // A pad that found both ports taken gets the freed one.
    for (int index = 0; index < SDL_NumJoysticks(); ++index) {
        if (SDL_IsGameController(index) && SDL_JoystickGetDeviceInstanceID(index) != instance) plug(index);
    }
}

bool SdlGamepads::drives(SDL_JoystickID instance) const {
    for (SDL_GameController* pad : pads)
        if (pad != nullptr && instanceOf(pad) == instance) return true;
    return false;
}

SDL_JoystickID SdlGamepads::padOn(int port) const {
    return port >= 0 && port < ports ? instanceOf(pads[port]) : -1;
}

uint8_t SdlGamepads::buttons(int port) {
    if (port < 0 || port >= ports || pads[port] == nullptr) return 0;
    SDL_GameController* pad = pads[port];
    uint8_t held = 0;
    for (const ButtonPress& press : buttonPresses) {
        if (SDL_GameControllerGetButton(pad, press.button) != 0) held |= press.presses;
    }
    const Sint16 x = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX);
    const Sint16 y = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY);
    if (x < -deadZone) held |= Left;
    if (x > deadZone) held |= Right;
    if (y < -deadZone) held |= Up;
    if (y > deadZone) held |= Down;
    return held;
}

}  // namespace parvex
