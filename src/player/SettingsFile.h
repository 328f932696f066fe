#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "player/PlayerSettings.h"

namespace parvex {

// The player's configuration file, an INI file read by inih: sections [port1] and
// [port2] (a key list per button, pad inputs per button, which pad), [keys] (the
// player's own keys) and [picture]. The text written when there is no file yet is the
// defaults, each setting explained in it. A line that cannot be used gives one
// warning naming the file and the line; every other line still applies.
class SettingsFile {
public:
    // The host's code for a key or pad input name, -1 for a name it does not know.
    struct Names {
        std::function<int(std::string_view)> key;
        std::function<int(std::string_view)> padInput;
    };

    // The largest file read.
    static constexpr uint64_t largestFile = 64 * 1024;
    static constexpr const char* fileName = "parvex.ini";

    // The default file: both ports on Z, X, C, V and the arrows, the first gamepad on
    // port 1 and the second on port 2, square pixels at any fitting size.
    static const char* defaultText();
    static PlayerSettings defaults(const Names& names);

    // Applies `text` over `settings`; appends "NAME:LINE: reason" for each bad line.
    static void parse(std::string_view text, const std::string& name, const Names& names, PlayerSettings& settings,
                      std::vector<std::string>& warnings);

    // The defaults with `path` applied. A missing file is no warning: the defaults are
    // written there (and its directory made) for the player to edit, unless that fails.
    static PlayerSettings load(const std::string& path, const Names& names, std::vector<std::string>& warnings);
};

}  // namespace parvex
