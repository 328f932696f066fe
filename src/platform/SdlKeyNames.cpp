#include "platform/SdlKeyNames.h"

#include <string>

#include "platform/SdlKeyState.h"

namespace parvex {

int SdlKeyNames::code(std::string_view name) {
    const std::string text(name);
    // SDL reads names up to their first NUL byte.
    if (text.empty() || text.find('\0') != std::string::npos) return -1;
    return SdlKeyState::virtualKeyNamed(text.c_str());
}

}  // namespace parvex
