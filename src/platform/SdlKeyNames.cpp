#include "platform/SdlKeyNames.h"

#include <SDL.h>

#include <string>

namespace parvex {

int SdlKeyNames::code(std::string_view name) {
    const std::string text(name);
    if (SDL_strcasecmp(text.c_str(), "comma") == 0) return SDLK_COMMA;
    if (SDL_strcasecmp(text.c_str(), "semicolon") == 0) return SDLK_SEMICOLON;
    // SDL reads names up to their first NUL byte.
    if (text.empty() || text.find('\0') != std::string::npos) return -1;
    const SDL_Keycode key = SDL_GetKeyFromName(text.c_str());
    return key == SDLK_UNKNOWN ? -1 : int(key);
}

}  // namespace parvex
