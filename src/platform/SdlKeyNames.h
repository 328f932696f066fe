#pragma once
#include <string_view>

namespace parvex {

// Keys by their names as SDL knows them ("Z", "Up", "Left Shift", "Keypad 8", "F12";
// any case), and "Comma" and "Semicolon", which a settings file cannot spell.
class SdlKeyNames {
public:
    // The key's SDL key code, -1 for a name SDL does not know.
    static int code(std::string_view name);
};

}  // namespace parvex
