#include "platform/SdlGraphics.h"

#include <SDL.h>

namespace parvex {

IDrawingContext& SdlGraphics::getDC(WindowHandle window) {
    if (window == nullptr) return none;
    const uint32_t id = SDL_GetWindowID(static_cast<SDL_Window*>(window));
    if (id == 0) return none;
    for (const auto& context : contexts) {
        if (context->windowId() == id) return *context;
    }
    contexts.push_back(std::make_unique<SdlDrawingContext>(id));
    return *contexts.back();
}

}  // namespace parvex
