/*
 * Turns the player's argument list into the fields of CommandLine, and supplies the usage text
 * printed for --help. parse walks the arguments once, in order. Arguments that are not options go
 * to plain, flag options set their booleans, and --scale and --record take a value, either after
 * '=' or as the next argument. The first usage error stops the walk with a one-line reason in
 * error, and fields set before it keep their values.
 */
#include "player/CommandLine.h"

#include "player/Printable.h"

namespace parvex {

// The 1-16 range quoted here is the one largestScale enforces in parse, so the two must change
// together.
const char* CommandLine::helpText() {
    return "Usage: parvex [OPTION]... CARTRIDGE.nes\n"
           "Plays an NES cartridge image (an iNES file) in a window, with sound.\n"
           "\n"
           "  --scale N       open the window at N times the console's 256x240 picture (1-16;\n"
           "                  without it 512x480)\n"
           "  --fullscreen    start on the whole screen (Alt+Enter switches)\n"
           "  --mute          no sound\n"
           "  --record FILE   write the buttons played, frame by frame, to FILE; replay them\n"
           "                  with: parvex-run --input FILE --frames N CARTRIDGE.nes\n"
           "  -h, --help      show this help and exit\n"
           "      --version   show the version and exit\n"
           "\n"
           "Keys (change them in $XDG_CONFIG_HOME/parvex/parvex.ini, by default\n"
           "~/.config/parvex/parvex.ini, written with the defaults on the first run):\n"
           "  Z X C V, arrows   A, B, Select, Start and the pad, both controller ports\n"
           "  P or Pause        pause and go on       N        one frame on, while paused\n"
           "  F1                reset                 Alt+Enter full screen and back\n"
           "  0-9               choose a state slot   F5 / F7  save / load that slot\n"
           "  Tab (held)        fast forward          Backspace (held) rewind\n"
           "  F12               screenshot (PNG)\n"
           "Gamepads: the first plugged in plays port 1, the second port 2.\n";
}

bool CommandLine::parse(int argc, const char* const* argv, std::string& error) {
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        // A lone '-' and an empty argument count as plain, as does everything after '--'; so
        // 'parvex -- -x.nes' plays a file named -x.nes.
        if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
            plain.push_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        // Only the text before the first '=' names the option: '--scale=3' gives name '--scale'
        // and value '3', while '--mute=' has an empty value and is refused below.
        const std::size_t equals = argument.find('=');
        const std::string name = argument.substr(0, equals);
        const bool hasValue = equals != std::string::npos;
        if (name == "--help" || name == "-h" || name == "--version" || name == "--fullscreen" || name == "--mute") {
            if (hasValue) {
                error = "option '" + name + "' takes no value";
                return false;
            }
            // Each flag is or-ed in, so a repeated flag such as '--mute --mute' acts like one.
            help = help || name == "--help" || name == "-h";
            version = version || name == "--version";
            fullscreen = fullscreen || name == "--fullscreen";
            mute = mute || name == "--mute";
            continue;
        }
        // Names must match whole, so '--sca' is unknown; the argument goes through printable
        // before it enters the message.
        if (name != "--scale" && name != "--record") {
            error = "unknown option '" + printable(argument) + "'";
            return false;
        }
        std::string value;
        if (hasValue) {
            value = argument.substr(equals + 1);
        } else if (i + 1 < argc) {
            value = argv[++i];
        } else {
            error = "option '" + name + "' needs a value";
            return false;
        }
        if (name == "--record") {
            if (value.empty()) {
                error = "option '--record' needs a file name";
                return false;
            }
            recordPath = value;
            continue;
        }
        // Digits only: no sign, no spaces.
        const bool digits = !value.empty() && value.size() <= 2 && value.find_first_not_of("0123456789") == std::string::npos;
        // Allowing at most two digits keeps stoi from overflowing or throwing. '07' gives 7, '007'
        // is refused for its length, and '0' and '17' pass as digits but fail the range check.
        const int times = digits ? std::stoi(value) : 0;
        if (times < 1 || times > largestScale) {
            error = "option '--scale' takes a whole number from 1 to " + std::to_string(largestScale) + ", not '" +
                    printable(value) + "'";
            return false;
        }
        // A later --scale replaces an earlier one; --record behaves the same way.
        scale = times;
    }
    return true;
}

}  // namespace parvex
