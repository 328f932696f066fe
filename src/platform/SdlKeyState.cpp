#include "platform/SdlKeyState.h"

#include <SDL.h>

namespace parvex {

namespace {

constexpr int16_t keyDown = int16_t(-32768);  // the sign bit

// Keys at a fixed place whatever the layout; a second scancode is the key's twin
// (the two Alt keys are one VK_MENU, as are both Enter keys one VK_RETURN).
struct FixedKey {
    int virtualKey;
    SDL_Scancode scancode;
    SDL_Scancode twin;
};

constexpr FixedKey fixedKeys[] = {
    {13, SDL_SCANCODE_RETURN, SDL_SCANCODE_KP_ENTER},
    {16, SDL_SCANCODE_LSHIFT, SDL_SCANCODE_RSHIFT},
    {17, SDL_SCANCODE_LCTRL, SDL_SCANCODE_RCTRL},
    {18, SDL_SCANCODE_LALT, SDL_SCANCODE_RALT},
    {19, SDL_SCANCODE_PAUSE, SDL_SCANCODE_UNKNOWN},
    {27, SDL_SCANCODE_ESCAPE, SDL_SCANCODE_UNKNOWN},
    {32, SDL_SCANCODE_SPACE, SDL_SCANCODE_UNKNOWN},
    {37, SDL_SCANCODE_LEFT, SDL_SCANCODE_UNKNOWN},
    {38, SDL_SCANCODE_UP, SDL_SCANCODE_UNKNOWN},
    {39, SDL_SCANCODE_RIGHT, SDL_SCANCODE_UNKNOWN},
    {40, SDL_SCANCODE_DOWN, SDL_SCANCODE_UNKNOWN},
};

constexpr int firstDigit = 48;   // '0'
constexpr int firstLetter = 65;  // 'A'
constexpr int firstFunctionKey = 112;  // F1
constexpr int functionKeys = 12;

// The key that types `key` in the current layout, or where it sits on a US keyboard
// when the layout has no such key.
SDL_Scancode layoutKey(SDL_Keycode key, SDL_Scancode usPlace) {
    const SDL_Scancode scancode = SDL_GetScancodeFromKey(key);
    return scancode != SDL_SCANCODE_UNKNOWN ? scancode : usPlace;
}

}  // namespace

SdlKeyState::SdlKeyState() : states(nullptr), count(0) { states = SDL_GetKeyboardState(&count); }

SdlKeyState::SdlKeyState(const uint8_t* scancodeStates, int count) : states(scancodeStates), count(count) {}

bool SdlKeyState::isDown(int scancode) const {
    return scancode > SDL_SCANCODE_UNKNOWN && scancode < count && states[scancode] != 0;
}

int16_t SdlKeyState::getKeyState(int virtualKey) {
    for (const FixedKey& key : fixedKeys) {
        if (key.virtualKey == virtualKey) return isDown(key.scancode) || isDown(key.twin) ? keyDown : 0;
    }
    SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN;
    if (virtualKey >= firstLetter && virtualKey < firstLetter + 26) {
        const int n = virtualKey - firstLetter;
        scancode = layoutKey(SDLK_a + n, SDL_Scancode(SDL_SCANCODE_A + n));
    } else if (virtualKey >= firstDigit && virtualKey < firstDigit + 10) {
        const int n = virtualKey - firstDigit;
        scancode = layoutKey(SDLK_0 + n, n == 0 ? SDL_SCANCODE_0 : SDL_Scancode(SDL_SCANCODE_1 + n - 1));
    } else if (virtualKey >= firstFunctionKey && virtualKey < firstFunctionKey + functionKeys) {
        scancode = SDL_Scancode(SDL_SCANCODE_F1 + (virtualKey - firstFunctionKey));
    }
    return isDown(scancode) ? keyDown : 0;
}

}  // namespace parvex
