#pragma once
// A keyboard for the player's tests: keys held and let go by the test, and the
// settings file's names for them.
#include <cstdint>
#include <string>
#include <string_view>

#include "host/KeyState.h"
#include "player/PlayerSettings.h"
#include "player/SettingsFile.h"

namespace parvex::test {

struct TestKeyboard final : IKeyState {
    bool down[256] = {};
    int16_t getKeyState(int virtualKey) override {
        return (virtualKey >= 0 && virtualKey < 256 && down[virtualKey]) ? int16_t(-32768) : int16_t(0);
    }
    void set(int virtualKey, bool isDown) { down[virtualKey] = isDown; }
};

// The names of the default settings file as virtual-key codes, as the player's host
// gives them: letters and digits their own (capital) character, the rest Win32's.
inline int testKeyCode(std::string_view name) {
    if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z') return name[0];
    if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z') return name[0] - 'a' + 'A';
    if (name.size() == 1 && name[0] >= '0' && name[0] <= '9') return name[0];
    if (name.size() >= 2 && name[0] == 'F' && name.find_first_not_of("0123456789", 1) == std::string_view::npos) {
        const int n = std::stoi(std::string(name.substr(1)));
        if (n >= 1 && n <= 12) return 111 + n;
    }
    const struct {
        const char* name;
        int code;
    } named[] = {{"Backspace", 8}, {"Tab", 9}, {"Return", 13}, {"Pause", 19}, {"Space", 32},
                 {"Left", 37},     {"Up", 38}, {"Right", 39},  {"Down", 40}};
    for (const auto& key : named)
        if (name == key.name) return key.code;
    return -1;
}

inline int testPadInput(std::string_view name) {
    const char* inputs[] = {"south", "east", "west", "north", "back", "guide", "start", "leftstick", "rightstick",
                            "leftshoulder", "rightshoulder", "dpup", "dpdown", "dpleft", "dpright",
                            "stick_up", "stick_down", "stick_left", "stick_right"};
    for (int i = 0; i < int(sizeof inputs / sizeof inputs[0]); ++i)
        if (name == inputs[i]) return i;
    return -1;
}

// The player's settings when there is no file.
inline PlayerSettings defaultSettings() { return SettingsFile::defaults({testKeyCode, testPadInput}); }

}  // namespace parvex::test
