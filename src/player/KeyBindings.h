#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "player/PlayerSettings.h"

namespace parvex {

class IGamepads;
class IKeyState;

// The keys the settings bind, read from the keyboard: each port's buttons (joined with
// the gamepad on that port), the keys held for reset, fast forward and rewind, and the
// player's actions once per press. A key of an action acts when it goes down, each key
// of a list on its own (as P and Pause each pause once per press).
class KeyBindings {
public:
    // What was pressed since the last look; slot -1 when no slot key was.
    struct Presses {
        bool pause = false;
        bool save = false;
        bool load = false;
        bool frameAdvance = false;
        bool screenshot = false;
        int slot = -1;
    };

    // What each port holds.
    struct PortButtons {
        uint8_t port1 = 0;
        uint8_t port2 = 0;
    };

    KeyBindings(const PlayerSettings& settings, IKeyState& keyboard);

    // Port 0 or 1: bit i for the i-th button a port reads (A, B, Select, Start, Up,
    // Down, Left, Right), from the port's keys.
    uint8_t portButtons(int port);
    // Each port's keys or-ed with the buttons of its gamepad (port 1's asked first).
    PortButtons held(IGamepads* gamepads);
    bool resetHeld() { return anyDown(settings.reset); }
    bool fastForwardHeld() { return anyDown(settings.fastForward); }
    bool rewindHeld() { return anyDown(settings.rewind); }
    // Looks at every action key once; call once per turn.
    Presses presses();

private:
    // The action keys in one list, each with its once-per-press latch.
    struct ActionKey {
        int code;
        int action;
        bool released;
    };

    bool anyDown(const PlayerSettings::Codes& codes);
    void bind(const PlayerSettings::Codes& codes, int action);

    PlayerSettings settings;
    IKeyState& keyboard;
    std::vector<ActionKey> actionKeys;
};

}  // namespace parvex
