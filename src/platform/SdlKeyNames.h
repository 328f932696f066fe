#pragma once
#include <string_view>

namespace parvex {

// Keys by their names as SDL knows them ("Z", "Up", "Left Shift", "Keypad 8", "F12";
// any case), and "Comma" and "Semicolon", which a settings file cannot spell: the
// settings file's names for the keyboard state's virtual-key codes.
class SdlKeyNames {
public:
    // The key's virtual-key code, -1 for a name SDL does not know or a key the
    // keyboard state does not read.
    static int code(std::string_view name);
};

}  // namespace parvex
