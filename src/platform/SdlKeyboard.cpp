#include "platform/SdlKeyboard.h"

#include <SDL.h>

namespace parvex {

SdlKeyboard::SdlKeyboard() : states(nullptr), count(0) { states = SDL_GetKeyboardState(&count); }

SdlKeyboard::SdlKeyboard(const uint8_t* scancodeStates, int count) : states(scancodeStates), count(count) {}

bool SdlKeyboard::isDown(int code) {
    SDL_Scancode scancode = SDL_GetScancodeFromKey(SDL_Keycode(code));
    // A layout with no such letter or digit: where it sits on a US keyboard.
    if (scancode == SDL_SCANCODE_UNKNOWN && code >= SDLK_a && code <= SDLK_z)
        scancode = SDL_Scancode(SDL_SCANCODE_A + (code - SDLK_a));
    if (scancode == SDL_SCANCODE_UNKNOWN && code >= SDLK_1 && code <= SDLK_9)
        scancode = SDL_Scancode(SDL_SCANCODE_1 + (code - SDLK_1));
    if (scancode == SDL_SCANCODE_UNKNOWN && code == SDLK_0) scancode = SDL_SCANCODE_0;
    return scancode > SDL_SCANCODE_UNKNOWN && scancode < count && states[scancode] != 0;
}

}  // namespace parvex
