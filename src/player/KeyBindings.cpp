/*
 * Reads the keys named in PlayerSettings. The constructor flattens every action's key list into
 * actionKeys, each entry with its own press latch. Held keys (ports, reset, fast forward, rewind)
 * are read straight from the settings on each call. presses moves the latches on, so it is meant
 * to be called once per turn.
 */
#include "player/KeyBindings.h"

#include "host/Gamepads.h"
#include "host/KeyState.h"
#include "input/PressLatch.h"

namespace parvex {

namespace {

// Actions are negative so that any non-negative action is itself a slot number, which presses
// passes on unchanged.
enum Action : int { Pause = -1, Save = -2, Load = -3, FrameAdvance = -4, Screenshot = -5 };  // 0-9: slots

}  // namespace

KeyBindings::KeyBindings(const PlayerSettings& chosen, IKeyState& keyboard) : settings(chosen), keyboard(keyboard) {
    bind(settings.pause, Pause);
    bind(settings.save, Save);
    bind(settings.load, Load);
    bind(settings.frameAdvance, FrameAdvance);
    bind(settings.screenshot, Screenshot);
    // A key bound to several actions gets one entry for each binding, and every one of them acts
    // on the same press.
    for (int slot = 0; slot < PlayerSettings::slotCount; ++slot) bind(settings.slots[std::size_t(slot)], slot);
}

void KeyBindings::bind(const PlayerSettings::Codes& codes, int action) {
    for (const int code : codes) actionKeys.push_back(ActionKey{code, action, true});
}

bool KeyBindings::anyDown(const PlayerSettings::Codes& codes) {
    for (const int code : codes)
        if (isKeyDown(keyboard, code)) return true;
    return false;
}

uint8_t KeyBindings::portButtons(int port) {
    // Any port other than 0 or 1 holds nothing.
    if (port < 0 || port > 1) return 0;
    const PlayerSettings::Port& bound = settings.ports[std::size_t(port)];
    uint8_t held = 0;
    for (int button = 0; button < PlayerSettings::buttonCount; ++button) {
        if (anyDown(bound.keys[std::size_t(button)])) held |= uint8_t(1u << button);
    }
    return held;
}

KeyBindings::PortButtons KeyBindings::held(IGamepads* gamepads) {
    PortButtons held{portButtons(0), portButtons(1)};
    if (gamepads != nullptr) {
        held.port1 |= gamepads->buttons(0);
        held.port2 |= gamepads->buttons(1);
    }
    return held;
}

KeyBindings::Presses KeyBindings::presses() {
    Presses pressed;
    for (ActionKey& key : actionKeys) {
        if (!pressedOnce(isKeyDown(keyboard, key.code), key.released)) continue;
        switch (key.action) {
        case Pause: pressed.pause = true; break;
        case Save: pressed.save = true; break;
        case Load: pressed.load = true; break;
        case FrameAdvance: pressed.frameAdvance = true; break;
        case Screenshot: pressed.screenshot = true; break;
        // If several slot keys go down in one look, the last in binding order wins; the other
        // actions only set a flag.
        default: pressed.slot = key.action; break;
        }
    }
    return pressed;
}

}  // namespace parvex
