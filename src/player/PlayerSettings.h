#pragma once
#include <array>
#include <vector>

namespace parvex {

// What the player's configuration file chooses: the keys and gamepad inputs of each
// controller port, the player's own keys and how the picture fills the window. Keys
// and pad inputs are the host's codes for the names in the file (SettingsFile).
struct PlayerSettings {
    // A port's buttons in the order the console reads them.
    static constexpr int buttonCount = 8;
    static constexpr int slotCount = 10;
    using Codes = std::vector<int>;

    struct Port {
        std::array<Codes, buttonCount> keys;
        std::array<Codes, buttonCount> padInputs;
        // Which gamepad drives the port: 1 the first plugged in, 2 the second, 0 none.
        int pad = 0;
    };

    std::array<Port, 2> ports;
    Codes reset;
    Codes pause;
    Codes save;
    Codes load;
    Codes fastForward;
    Codes rewind;
    Codes frameAdvance;
    Codes screenshot;
    // The keys that choose state slot 0-9.
    std::array<Codes, slotCount> slots;
    // Console pixels shown 8:7 (wider than tall) instead of square.
    bool eightBySeven = false;
    // Only whole multiples of the picture's size.
    bool integerScaling = false;
};

}  // namespace parvex
