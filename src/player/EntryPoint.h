#pragma once

namespace parvex {

class IRenderWindow;
struct Host;

constexpr const char* banner = "Parvex emulator by .Tosk\n";

// The program after its banner and the construction of its window: sizes the
// window, builds the machine, checks the command line, loads the cartridge, resets
// and runs frames for ever. Returns only when an exit of host.process returns
// (tests), with the status it was given.
int runEntryPoint(int argc, char** argv, IRenderWindow& window, const Host& host);

}  // namespace parvex
