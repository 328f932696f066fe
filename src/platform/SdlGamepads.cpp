/*
 * Connects SDL game controllers to a fixed number of slots and answers each console port's
 * buttons. Device events open a controller into the first free slot or close it; a removal then
 * rescans so that a waiting controller takes the freed slot. Each port has a binding that gives,
 * for each console button bit, a list of SDL buttons or left-stick directions, and buttons() ORs
 * these into one byte. Device events reach onDeviceEvent through the window's event pump, so
 * nothing is plugged until events are pumped.
 */
#include "platform/SdlGamepads.h"

#include <algorithm>
#include <string>

namespace parvex {

namespace {

// A name a setting can use, matched case-insensitively by inputCode.
struct NamedInput {
    const char* name;
    int code;
};

// By place on the pad: SDL's A is the south button whatever the pad prints on it.
constexpr NamedInput namedInputs[] = {
    {"south", SDL_CONTROLLER_BUTTON_A},
    {"east", SDL_CONTROLLER_BUTTON_B},
    {"west", SDL_CONTROLLER_BUTTON_X},
    {"north", SDL_CONTROLLER_BUTTON_Y},
    {"back", SDL_CONTROLLER_BUTTON_BACK},
    {"guide", SDL_CONTROLLER_BUTTON_GUIDE},
    {"start", SDL_CONTROLLER_BUTTON_START},
    {"leftstick", SDL_CONTROLLER_BUTTON_LEFTSTICK},
    {"rightstick", SDL_CONTROLLER_BUTTON_RIGHTSTICK},
    {"leftshoulder", SDL_CONTROLLER_BUTTON_LEFTSHOULDER},
    {"rightshoulder", SDL_CONTROLLER_BUTTON_RIGHTSHOULDER},
    {"dpup", SDL_CONTROLLER_BUTTON_DPAD_UP},
    {"dpdown", SDL_CONTROLLER_BUTTON_DPAD_DOWN},
    {"dpleft", SDL_CONTROLLER_BUTTON_DPAD_LEFT},
    {"dpright", SDL_CONTROLLER_BUTTON_DPAD_RIGHT},
    {"stick_up", SdlGamepads::StickUp},
    {"stick_down", SdlGamepads::StickDown},
    {"stick_left", SdlGamepads::StickLeft},
    {"stick_right", SdlGamepads::StickRight},
};

// -1 for an empty slot.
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
    // Each open controller is closed and its slot emptied before the subsystem is shut down.
    for (SDL_GameController*& pad : pads) {
        if (pad != nullptr) SDL_GameControllerClose(pad);
        pad = nullptr;
    }
    if (started) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void SdlGamepads::onDeviceEvent(const SDL_Event& event) {
    if (!started) return;
    // For an added device `which` is a device index, for a removed one an instance id, which is
    // why the two calls take different kinds of number.
    if (event.type == SDL_CONTROLLERDEVICEADDED) plug(event.cdevice.which);
    if (event.type == SDL_CONTROLLERDEVICEREMOVED) pullOut(event.cdevice.which);
}

void SdlGamepads::plug(int deviceIndex) {
    // pullOut's rescan calls plug for every controller, so without this check an already open pad
    // would take a second slot.
    if (drives(SDL_JoystickGetDeviceInstanceID(deviceIndex))) return;
    for (SDL_GameController*& pad : pads) {
        if (pad != nullptr) continue;
        // The first free slot is taken; with every slot full the pad stays unopened until pullOut
        // frees one, and a failed open leaves the slot empty.
        pad = SDL_GameControllerOpen(deviceIndex);
        return;
    }
}

void SdlGamepads::pullOut(SDL_JoystickID instance) {
    for (SDL_GameController*& pad : pads) {
        // Every slot holding that instance is closed, not just the first.
        if (pad == nullptr || instanceOf(pad) != instance) continue;
        SDL_GameControllerClose(pad);
        pad = nullptr;
    }
    // A pad that found both ports taken gets the freed one.
    for (int index = 0; index < SDL_NumJoysticks(); ++index) {
        // The removed pad is skipped because it may still be listed. With both slots full and a
        // third pad waiting, removing slot 0's pad frees it, the rescan skips slot 1's pad through
        // drives, and the third pad opens into slot 0.
        if (SDL_IsGameController(index) && SDL_JoystickGetDeviceInstanceID(index) != instance) plug(index);
    }
}

bool SdlGamepads::drives(SDL_JoystickID instance) const {
    for (SDL_GameController* pad : pads)
        if (pad != nullptr && instanceOf(pad) == instance) return true;
    return false;
}

SDL_JoystickID SdlGamepads::padOn(int port) const {
    // -1 for a port out of range or an empty slot.
    return port >= 0 && port < ports ? instanceOf(pads[port]) : -1;
}

int SdlGamepads::inputCode(std::string_view name) {
    std::string low(name);
    // Only ASCII A to Z are lowered, through unsigned char, so "DPUP" matches "dpup" and other
    // bytes pass unchanged; an unknown name gives -1.
    std::transform(low.begin(), low.end(), low.begin(),
                   [](unsigned char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : char(c); });
    for (const NamedInput& input : namedInputs) {
        if (low == input.name) return input.code;
    }
    return -1;
}

SdlGamepads::Binding SdlGamepads::standardBinding(int port) {
    Binding binding;
    binding.pad = port;
    // Entry order gives the bits: east (SDL's B) is bit 0, south bit 1, back bit 2, start bit 3,
    // then up, down, left and right, each from the D-pad or the left stick.
    binding.inputs = {{{SDL_CONTROLLER_BUTTON_B},
                       {SDL_CONTROLLER_BUTTON_A},
                       {SDL_CONTROLLER_BUTTON_BACK},
                       {SDL_CONTROLLER_BUTTON_START},
                       {SDL_CONTROLLER_BUTTON_DPAD_UP, StickUp},
                       {SDL_CONTROLLER_BUTTON_DPAD_DOWN, StickDown},
                       {SDL_CONTROLLER_BUTTON_DPAD_LEFT, StickLeft},
                       {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, StickRight}}};
    return binding;
}

void SdlGamepads::bind(int port, const Binding& binding) {
    // A port out of range is ignored.
    if (port >= 0 && port < ports) bindings[port] = binding;
}

bool SdlGamepads::pressed(SDL_GameController* pad, int input) const {
    // The stick codes read the left stick strictly past deadZone, with negative Y as up; any other
    // code is taken as an SDL button.
    switch (input) {
    case StickUp:
        return SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY) < -deadZone;
    case StickDown:
        return SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY) > deadZone;
    case StickLeft:
        return SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX) < -deadZone;
    case StickRight:
        return SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX) > deadZone;
    default:
        return SDL_GameControllerGetButton(pad, SDL_GameControllerButton(input)) != 0;
    }
}

uint8_t SdlGamepads::buttons(int port) {
    if (port < 0 || port >= ports) return 0;
    const Binding& binding = bindings[port];
    // A binding that names an empty or out-of-range slot holds nothing, so an unplugged pad reads
    // as 0.
    if (binding.pad < 0 || binding.pad >= ports || pads[binding.pad] == nullptr) return 0;
    SDL_GameController* pad = pads[binding.pad];
    uint8_t held = 0;
    // With the standard binding, D-pad up and the stick pushed left set bits 4 and 6, giving 0x50.
    for (std::size_t button = 0; button < binding.inputs.size(); ++button) {
        for (const int input : binding.inputs[button]) {
            // The D-pad and the stick share a bit, so either one is enough to hold the button.
            if (pressed(pad, input)) held |= uint8_t(1u << button);
        }
    }
    return held;
}

}  // namespace parvex
