#pragma once

namespace parvex {

class IGamepads;
class IKeyState;
class IProcess;
class IRenderWindow;
class IStopRequest;
struct Host;

constexpr const char* banner = "Parvex emulator by .Tosk\n";

// What the player has beside the machine's own services: the process (the waits that
// let a failure's message be read, and the end), the keyboard, the gamepads (null for
// none) and what asks it to stop.
struct PlayerHost {
    IProcess& process;
    IKeyState& keys;
    IGamepads* gamepads;
    IStopRequest& stop;
};

// The program after its banner and the construction of its window: sizes the
// window, builds the machine, checks the command line, loads the cartridge, resets
// and runs the player's loop until `stop` asks it to end, with the gamepads (if any)
// on the controller ports and the state file beside the image (`<image>.state`).
// Returns the status to end with, `stop`'s; a failure (a wrong command line, a refused
// image, a program stopped by an invalid opcode) prints its message, waits and ends
// the process through `process`.
int runEntryPoint(int argc, char** argv, IRenderWindow& window, const Host& host, const PlayerHost& devices);

}  // namespace parvex
