/*
 * Keeps one drawing context per SDL window, looked up by window id and made on first request.
 * repaint and messageChanged only reach contexts already made, so both report false for a window
 * never given to getDC.
 */
#include "platform/SdlGraphics.h"

#include <SDL.h>

namespace parvex {

SdlDrawingContext* SdlGraphics::find(WindowHandle window) {
    if (window == nullptr) return nullptr;
    const uint32_t id = SDL_GetWindowID(static_cast<SDL_Window*>(window));
    if (id == 0) return nullptr;
    for (const auto& context : contexts) {
        if (context->windowId() == id) return context.get();
    }
    return nullptr;
}

IDrawingContext& SdlGraphics::getDC(WindowHandle window) {
    if (SdlDrawingContext* context = find(window)) return *context;
    const uint32_t id = window != nullptr ? SDL_GetWindowID(static_cast<SDL_Window*>(window)) : 0;
    // A null window or one without an id gets the shared inert context, which is never stored.
    if (id == 0) return none;
    // Held by unique_ptr so the references handed out stay valid as the vector grows.
    contexts.push_back(std::make_unique<SdlDrawingContext>(id, options, text));
    return *contexts.back();
}

bool SdlGraphics::repaint(WindowHandle window) {
    SdlDrawingContext* context = find(window);
    return context != nullptr && context->present();
}

bool SdlGraphics::messageChanged(WindowHandle window) {
    SdlDrawingContext* context = find(window);
    return context != nullptr && context->messageChanged();
}

}  // namespace parvex
