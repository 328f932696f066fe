#pragma once
#include <string>
#include <vector>

namespace parvex {

// What the player was asked on its command line:
//   parvex [--scale N] [--fullscreen] [--mute] [--record FILE] [--help] [--version] cartridge.nes
// Options may come before or after the cartridge, as --record FILE or --record=FILE;
// "--" ends them. The plain arguments are counted by the start-up as they always were.
struct CommandLine {
    // The window's client area is scale x 256 by scale x 240; 0: the usual 512x480.
    static constexpr int largestScale = 16;

    int scale = 0;
    bool fullscreen = false;
    bool mute = false;
    std::string recordPath;
    bool help = false;
    bool version = false;
    std::vector<std::string> plain;

    // False with a one-line reason for a usage error.
    bool parse(int argc, const char* const* argv, std::string& error);

    static const char* helpText();
};

}  // namespace parvex
