#include "platform/SdlDrawingContext.h"

#include <SDL.h>

namespace parvex {

SdlDrawingContext::SdlDrawingContext(uint32_t windowId) : id(windowId) {}

SdlDrawingContext::~SdlDrawingContext() {
    if (picture != nullptr) SDL_FreeSurface(picture);
}

bool SdlDrawingContext::describe(const uint32_t* pixels, int width, int rows) {
    if (picture != nullptr && picturePixels == pixels && picture->w == width && picture->h == rows) return true;
    if (picture != nullptr) SDL_FreeSurface(picture);
    // SDL only reads through the pointer: the picture is a blit source.
    picture = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(pixels), width, rows, 32, width * 4,
                                                 SDL_PIXELFORMAT_RGB888);
    picturePixels = picture != nullptr ? pixels : nullptr;
    return picture != nullptr;
}

void SdlDrawingContext::blit(const BitmapInfo& info, const uint32_t* pixels) {
    if (id == 0 || pixels == nullptr) return;
    if (info.bitCount != 32 || info.compression != 0 || info.width <= 0 || info.height == 0) return;
    SDL_Window* window = SDL_GetWindowFromID(id);
    if (window == nullptr) return;
    SDL_Surface* client = SDL_GetWindowSurface(window);
    if (client == nullptr) return;

    const int width = info.width;
    const int rows = info.height < 0 ? -info.height : info.height;
    if (!describe(pixels, width, rows)) return;

    if (info.height < 0) {
        SDL_Rect place{0, 0, width, rows};
        SDL_BlitSurface(picture, nullptr, client, &place);
    } else {
        // Bottom-up: the first row in memory is the bottom row.
        for (int row = 0; row < rows; ++row) {
            SDL_Rect from{0, row, width, 1};
            SDL_Rect place{0, rows - 1 - row, width, 1};
            SDL_BlitSurface(picture, &from, client, &place);
        }
    }
    SDL_UpdateWindowSurface(window);
}

}  // namespace parvex
