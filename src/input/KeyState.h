#pragma once
#include <cstdint>

namespace parvex {

// Virtual-key codes of the keys the emulator reads.
namespace VirtualKey {
constexpr int Return = 13;
constexpr int Menu = 18;  // Alt
constexpr int Pause = 19;
constexpr int Left = 37;
constexpr int Up = 38;
constexpr int Right = 39;
constexpr int Down = 40;
constexpr int C = 67;
constexpr int P = 80;
constexpr int V = 86;
constexpr int X = 88;
constexpr int Z = 90;
constexpr int F1 = 112;
constexpr int F5 = 116;
constexpr int F7 = 118;
}  // namespace VirtualKey

// Keyboard state by virtual-key code, as of the window events processed so far.
// A key is down when the sign bit of the result is set.
class IKeyState {
public:
    virtual ~IKeyState() = default;
    virtual int16_t getKeyState(int virtualKey) = 0;
};

inline bool isKeyDown(IKeyState& keys, int virtualKey) { return keys.getKeyState(virtualKey) < 0; }

// Keys held by whoever drives the emulator headless (tests, input scripts).
class HeldKeys final : public IKeyState {
public:
    int16_t getKeyState(int virtualKey) override {
        return (virtualKey >= 0 && virtualKey < 256 && down[virtualKey]) ? int16_t(-32768) : int16_t(0);
    }
    void set(int virtualKey, bool isDown) {
        if (virtualKey >= 0 && virtualKey < 256) down[virtualKey] = isDown;
    }
    void releaseAll() {
        for (bool& key : down) key = false;
    }

private:
    bool down[256] = {};
};

}  // namespace parvex
