#pragma once

namespace parvex {

class IGamepads;
class IRenderWindow;
class IStopRequest;
struct Host;

constexpr const char* banner = "Parvex emulator by .Tosk\n";

// The program after its banner and the construction of its window: sizes the
// window, builds the machine, checks the command line, loads the cartridge, resets
// and runs the player's loop until `stop` asks it to end, with the gamepads (if any)
// on the controller ports and the state file beside the image (`<image>.state`). Returns the status to end with: `stop`'s, or 1 after a
// start-up failure whose exit of host.process returned (tests).
int runEntryPoint(int argc, char** argv, IRenderWindow& window, const Host& host, IStopRequest& stop,
                  IGamepads* gamepads);

}  // namespace parvex
