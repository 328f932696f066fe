#pragma once
#include <functional>
#include <string>

#include "player/SettingsFile.h"

namespace parvex {

class FrameGate;
class IGamepads;
class IKeyState;
class IProcess;
class IRenderWindow;
class IScreenMessages;
class IStopRequest;
struct Host;
struct PlayerSettings;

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

// How the person playing wants it, beside the cartridge: the settings file (read
// with the host's key and pad names; what the host itself takes from it, the picture
// and the pads, handed to `applySettings`), where the messages show, the screen's
// gate, the per-user data folder (the slots' fallback), and the command line's window
// size (a multiple of 256x240, 0 for the usual), full screen and recording file.
struct PlayerChoices {
    std::string settingsPath;
    SettingsFile::Names names;
    std::function<void(const PlayerSettings&)> applySettings;
    IScreenMessages* messages = nullptr;
    FrameGate* frameGate = nullptr;
    std::string dataDirectory;
    int scale = 0;
    bool fullscreen = false;
    std::string recordPath;
};

// The program after its banner and the construction of its window: sizes the
// window, builds the machine, checks the command line, loads the cartridge, resets,
// reads the settings (a bad line: one warning each on standard error), opens the
// recording and runs the player's loop until `stop` asks it to end, with the gamepads
// (if any) on the controller ports and the state slots beside the image
// (`<image>.state`, `<image>.stateN`) or, where that folder cannot be written, in the
// data folder. Returns the status to end with, `stop`'s; a failure (a wrong command
// line, a refused image, a recording file that cannot be written, a program stopped
// by an invalid opcode) prints its message, waits when the message is the machine's
// own, and ends the process through `process`.
int runEntryPoint(int argc, char** argv, IRenderWindow& window, const Host& host, const PlayerHost& devices,
                  const PlayerChoices& choices);

}  // namespace parvex
