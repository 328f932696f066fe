/*
 * Creates an SDL virtual joystick laid out as a game controller and drives its buttons and axes.
 * When attaching fails, the object stays unplugged and every call does nothing.
 */
#include "platform/VirtualGamepad.h"

namespace parvex {

VirtualGamepad::VirtualGamepad() {
    SDL_VirtualJoystickDesc description{};
    description.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    description.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    description.naxes = SDL_CONTROLLER_AXIS_MAX;
    description.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    // Every button and axis present: virtual button n is the controller's button n.
    description.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
    description.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
    description.name = "Parvex virtual gamepad";
    const int index = SDL_JoystickAttachVirtualEx(&description);
    if (index < 0) return;
    // The instance id is kept because unplug must find the device again after indices shift.
    instanceId = SDL_JoystickGetDeviceInstanceID(index);
    joystick = SDL_JoystickOpen(index);
}

VirtualGamepad::~VirtualGamepad() { unplug(); }

void VirtualGamepad::press(SDL_GameControllerButton button, bool down) {
    // Button n is virtual button n, as the constructor laid out.
    if (joystick != nullptr) SDL_JoystickSetVirtualButton(joystick, button, down ? SDL_PRESSED : SDL_RELEASED);
}

void VirtualGamepad::tilt(SDL_GameControllerAxis axis, Sint16 value) {
    if (joystick != nullptr) SDL_JoystickSetVirtualAxis(joystick, axis, value);
}

void VirtualGamepad::unplug() {
    // A second unplug, or one after a failed attach, returns here.
    if (joystick == nullptr) return;
    SDL_JoystickClose(joystick);
    joystick = nullptr;
    // Device indices move as joysticks come and go; the instance stays.
    for (int index = 0; index < SDL_NumJoysticks(); ++index) {
        if (SDL_JoystickGetDeviceInstanceID(index) == instanceId) {
            SDL_JoystickDetachVirtual(index);
            break;
        }
    }
}

}  // namespace parvex
