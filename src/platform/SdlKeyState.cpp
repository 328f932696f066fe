/*
 * Answers virtual-key queries from SDL's per-scancode key array. getKeyState checks the fixed keys
 * first, where either scancode of a twin pair counts. It then turns letters, digits and
 * punctuation into the scancode that types them in the current layout, falling back to the US
 * place, and maps F1 to F12 by offset. virtualKeyNamed runs the other way over the same tables and
 * base codes, trying a name as a typed character before a key place.
 */
#include "platform/SdlKeyState.h"

#include <SDL.h>

#include <string>

namespace parvex {

namespace {

// getKeyState returns this for a down key and 0 for an up one.
constexpr int16_t keyDown = int16_t(-32768);  // the sign bit

// Keys at a fixed place whatever the layout; a second scancode is the key's twin
// (the two Alt keys are one VK_MENU, as are both Enter keys one VK_RETURN).
struct FixedKey {
    int virtualKey;
    SDL_Scancode scancode;
    SDL_Scancode twin;
};

constexpr FixedKey fixedKeys[] = {
    {8, SDL_SCANCODE_BACKSPACE, SDL_SCANCODE_UNKNOWN},
    {9, SDL_SCANCODE_TAB, SDL_SCANCODE_UNKNOWN},
    {13, SDL_SCANCODE_RETURN, SDL_SCANCODE_KP_ENTER},
    {16, SDL_SCANCODE_LSHIFT, SDL_SCANCODE_RSHIFT},
    {17, SDL_SCANCODE_LCTRL, SDL_SCANCODE_RCTRL},
    {18, SDL_SCANCODE_LALT, SDL_SCANCODE_RALT},
    {19, SDL_SCANCODE_PAUSE, SDL_SCANCODE_UNKNOWN},
    {20, SDL_SCANCODE_CAPSLOCK, SDL_SCANCODE_UNKNOWN},
    {27, SDL_SCANCODE_ESCAPE, SDL_SCANCODE_UNKNOWN},
    {32, SDL_SCANCODE_SPACE, SDL_SCANCODE_UNKNOWN},
    {33, SDL_SCANCODE_PAGEUP, SDL_SCANCODE_UNKNOWN},
    {34, SDL_SCANCODE_PAGEDOWN, SDL_SCANCODE_UNKNOWN},
    {35, SDL_SCANCODE_END, SDL_SCANCODE_UNKNOWN},
    {36, SDL_SCANCODE_HOME, SDL_SCANCODE_UNKNOWN},
    {37, SDL_SCANCODE_LEFT, SDL_SCANCODE_UNKNOWN},
    {38, SDL_SCANCODE_UP, SDL_SCANCODE_UNKNOWN},
    {39, SDL_SCANCODE_RIGHT, SDL_SCANCODE_UNKNOWN},
    {40, SDL_SCANCODE_DOWN, SDL_SCANCODE_UNKNOWN},
    {45, SDL_SCANCODE_INSERT, SDL_SCANCODE_UNKNOWN},
    {46, SDL_SCANCODE_DELETE, SDL_SCANCODE_UNKNOWN},
    {96, SDL_SCANCODE_KP_0, SDL_SCANCODE_UNKNOWN},
    {97, SDL_SCANCODE_KP_1, SDL_SCANCODE_UNKNOWN},
    {98, SDL_SCANCODE_KP_2, SDL_SCANCODE_UNKNOWN},
    {99, SDL_SCANCODE_KP_3, SDL_SCANCODE_UNKNOWN},
    {100, SDL_SCANCODE_KP_4, SDL_SCANCODE_UNKNOWN},
    {101, SDL_SCANCODE_KP_5, SDL_SCANCODE_UNKNOWN},
    {102, SDL_SCANCODE_KP_6, SDL_SCANCODE_UNKNOWN},
    {103, SDL_SCANCODE_KP_7, SDL_SCANCODE_UNKNOWN},
    {104, SDL_SCANCODE_KP_8, SDL_SCANCODE_UNKNOWN},
    {105, SDL_SCANCODE_KP_9, SDL_SCANCODE_UNKNOWN},
    {106, SDL_SCANCODE_KP_MULTIPLY, SDL_SCANCODE_UNKNOWN},
    {107, SDL_SCANCODE_KP_PLUS, SDL_SCANCODE_UNKNOWN},
    {109, SDL_SCANCODE_KP_MINUS, SDL_SCANCODE_UNKNOWN},
    {110, SDL_SCANCODE_KP_PERIOD, SDL_SCANCODE_UNKNOWN},
    {111, SDL_SCANCODE_KP_DIVIDE, SDL_SCANCODE_UNKNOWN},
};

// Punctuation keys follow the layout as letters do: the key that types the character,
// or its place on a US keyboard. Their codes are the US layout's.
struct LayoutKey {
    int virtualKey;
    char typed;
    SDL_Scancode usPlace;
};

constexpr LayoutKey punctuationKeys[] = {
    {186, ';', SDL_SCANCODE_SEMICOLON},   {187, '=', SDL_SCANCODE_EQUALS},       {188, ',', SDL_SCANCODE_COMMA},
    {189, '-', SDL_SCANCODE_MINUS},       {190, '.', SDL_SCANCODE_PERIOD},       {191, '/', SDL_SCANCODE_SLASH},
    {192, '`', SDL_SCANCODE_GRAVE},       {219, '[', SDL_SCANCODE_LEFTBRACKET}, {220, '\\', SDL_SCANCODE_BACKSLASH},
    {221, ']', SDL_SCANCODE_RIGHTBRACKET}, {222, '\'', SDL_SCANCODE_APOSTROPHE},
};

constexpr int firstDigit = 48;   // '0'
constexpr int firstLetter = 65;  // 'A'
constexpr int firstFunctionKey = 112;  // F1
constexpr int functionKeys = 12;

// The key that types `key` in the current layout, or where it sits on a US keyboard
// when the layout has no such key.
SDL_Scancode layoutKey(SDL_Keycode key, SDL_Scancode usPlace) {
    // SDL_SCANCODE_UNKNOWN means no key in the current layout types the character, so the US place
    // is used.
    const SDL_Scancode scancode = SDL_GetScancodeFromKey(key);
    return scancode != SDL_SCANCODE_UNKNOWN ? scancode : usPlace;
}

}  // namespace

// SDL's array is updated in place as events are pumped, so it is fetched once; count bounds every
// index.
SdlKeyState::SdlKeyState() : states(nullptr), count(0) { states = SDL_GetKeyboardState(&count); }

SdlKeyState::SdlKeyState(const uint8_t* scancodeStates, int count) : states(scancodeStates), count(count) {}

bool SdlKeyState::isDown(int scancode) const {
    // Scancode 0 is SDL_SCANCODE_UNKNOWN, so an unfound key or an absent twin reads as up, as does
    // any scancode at or past count.
    return scancode > SDL_SCANCODE_UNKNOWN && scancode < count && states[scancode] != 0;
}

int16_t SdlKeyState::getKeyState(int virtualKey) {
    for (const FixedKey& key : fixedKeys) {
        // Right Shift alone reads as down for the same code as Left Shift.
        if (key.virtualKey == virtualKey) return isDown(key.scancode) || isDown(key.twin) ? keyDown : 0;
    }
    SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN;
    if (virtualKey >= firstLetter && virtualKey < firstLetter + 26) {
        // E.g. 67: n = 2, so the character is SDLK_a + 2 and the fallback is SDL_SCANCODE_A + 2.
        const int n = virtualKey - firstLetter;
        scancode = layoutKey(SDLK_a + n, SDL_Scancode(SDL_SCANCODE_A + n));
    } else if (virtualKey >= firstDigit && virtualKey < firstDigit + 10) {
        const int n = virtualKey - firstDigit;
        // SDL numbers its scancodes 1 to 9 and then 0, so 48 falls back to SDL_SCANCODE_0, while
        // 49 to 57 go to SDL_SCANCODE_1 + n - 1; e.g. 50 gives SDL_SCANCODE_2.
        scancode = layoutKey(SDLK_0 + n, n == 0 ? SDL_SCANCODE_0 : SDL_Scancode(SDL_SCANCODE_1 + n - 1));
    } else if (virtualKey >= firstFunctionKey && virtualKey < firstFunctionKey + functionKeys) {
        // Function keys ignore the layout; e.g. 115 gives SDL_SCANCODE_F1 + 3.
        scancode = SDL_Scancode(SDL_SCANCODE_F1 + (virtualKey - firstFunctionKey));
    } else {
        for (const LayoutKey& key : punctuationKeys) {
            if (key.virtualKey == virtualKey) scancode = layoutKey(SDL_Keycode(key.typed), key.usPlace);
        }
    }
    return isDown(scancode) ? keyDown : 0;
}

int SdlKeyState::virtualKeyNamed(const char* name) {
    // Checked before asking SDL, since a settings file cannot spell ',' or ';'; 188 and 186 are
    // the punctuation table's codes for those characters.
    if (SDL_strcasecmp(name, "comma") == 0) return 188;
    if (SDL_strcasecmp(name, "semicolon") == 0) return 186;
    // Characters first: a letter, digit or punctuation key goes by what it types.
    const SDL_Keycode typed = SDL_GetKeyFromName(name);
    // E.g. "Z": SDL gives SDLK_z, so 65 + 25 = 90. Names that are not characters give keycodes
    // outside these ranges and fall through.
    if (typed >= SDLK_a && typed <= SDLK_z) return firstLetter + (typed - SDLK_a);
    if (typed >= SDLK_0 && typed <= SDLK_9) return firstDigit + (typed - SDLK_0);
    for (const LayoutKey& key : punctuationKeys) {
        if (typed == SDL_Keycode(key.typed)) return key.virtualKey;
    }
    const SDL_Scancode place = SDL_GetScancodeFromName(name);
    if (place == SDL_SCANCODE_UNKNOWN) return -1;
    // E.g. "F12" gives 112 + 11 = 123; function keys past F12 match nothing below and give -1.
    if (place >= SDL_SCANCODE_F1 && place <= SDL_SCANCODE_F12) return firstFunctionKey + (place - SDL_SCANCODE_F1);
    for (const FixedKey& key : fixedKeys) {
        // A twin's name gives its pair's code, e.g. "Right Alt" the same code as "Left Alt".
        if (key.scancode == place || (key.twin != SDL_SCANCODE_UNKNOWN && key.twin == place)) return key.virtualKey;
    }
    return -1;
}

}  // namespace parvex
