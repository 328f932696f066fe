/*
 * Passes messages to the shared on-screen text and repaints the player's window only when refresh
 * finds that the due message changed.
 */
#include "platform/SdlScreenMessages.h"

#include <SDL.h>

#include "platform/RenderWindow.h"
#include "platform/SdlGraphics.h"

namespace parvex {

void SdlScreenMessages::show(std::string_view text) { graphics.message().show(text, SDL_GetTicks64() + momentMs); }

void SdlScreenMessages::setStatus(std::string_view text) { graphics.message().setStatus(text); }

void SdlScreenMessages::refresh() {
    if (graphics.messageChanged(window.handle())) graphics.repaint(window.handle());
}

}  // namespace parvex
