#include "platform/SdlScreenMessages.h"

#include <SDL.h>

#include "platform/RenderWindow.h"
#include "platform/SdlGraphics.h"

namespace parvex {

void SdlScreenMessages::show(std::string_view text, uint32_t milliseconds) {
    graphics.message().show(text, milliseconds == 0 ? 0 : SDL_GetTicks64() + milliseconds);
}

void SdlScreenMessages::hide() { graphics.message().hide(); }

void SdlScreenMessages::refresh() {
    if (graphics.messageChanged(window.handle())) graphics.repaint(window.handle());
}

}  // namespace parvex
