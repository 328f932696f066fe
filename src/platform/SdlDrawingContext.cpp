/*
 * Draws frames into an SDL window's surface. blit checks the bitmap header, turns bottom-up rows
 * top-down, wraps the pixels in an SDL surface that reads them in place, and presents. present
 * fits the picture into the current client area, copies or scales it, blackens the uncovered
 * borders and draws the message due now. It can be called again later to redraw from the same kept
 * pixels.
 */
#include "platform/SdlDrawingContext.h"

#include <SDL.h>

#include <cstring>

namespace parvex {

namespace {

// Black where the client area is not covered by the picture.
void fillBorders(SDL_Surface* client, const SDL_Rect& place) {
    const Uint32 black = SDL_MapRGB(client->format, 0, 0, 0);
    // Top, bottom, left and right strips: for a 640x480 client and place {64, 0, 512, 480}, top
    // and bottom have height 0 and are skipped, and the side strips are 64 wide each.
    const SDL_Rect borders[] = {
        {0, 0, client->w, place.y},
        {0, place.y + place.h, client->w, client->h - place.y - place.h},
        {0, place.y, place.x, place.h},
        {place.x + place.w, place.y, client->w - place.x - place.w, place.h},
    };
    for (const SDL_Rect& border : borders) {
        if (border.w > 0 && border.h > 0) SDL_FillRect(client, &border, black);
    }
}

}  // namespace

SdlDrawingContext::SdlDrawingContext(uint32_t windowId, const PictureOptions& options, const OnScreenText& text)
    : id(windowId), options(options), text(text) {}

SdlDrawingContext::~SdlDrawingContext() {
    if (picture != nullptr) SDL_FreeSurface(picture);
}

bool SdlDrawingContext::describe(const uint32_t* pixels, int width, int rows) {
    // The flip buffer keeps its address across frames of one size, so bottom-up pictures reuse the
    // surface too; a new buffer or size rebuilds it.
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
    // Only 32-bit pixels with compression 0 and a non-empty size are drawn; anything else is
    // dropped without drawing.
    if (info.bitCount != 32 || info.compression != 0 || info.width <= 0 || info.height == 0) return;
    if (SDL_GetWindowFromID(id) == nullptr) return;
    const int width = info.width;
    // The sign of the height gives the row order: -240 means 240 rows already top-down, while +240
    // means 240 rows that are flipped below.
    const int rows = info.height < 0 ? -info.height : info.height;
    const uint32_t* topDown = pixels;
    if (info.height > 0) {
        // Bottom-up: the first row in memory is the bottom row.
        flipped.resize(std::size_t(width) * std::size_t(rows));
        // Row 0 in memory lands on row rows-1 of the flipped copy.
        for (int row = 0; row < rows; ++row)
            std::memcpy(&flipped[std::size_t(rows - 1 - row) * std::size_t(width)],
                        pixels + std::size_t(row) * std::size_t(width), std::size_t(width) * 4);
        topDown = flipped.data();
    }
    if (!describe(topDown, width, rows)) return;
    present();
}

bool SdlDrawingContext::present() {
    if (id == 0 || picture == nullptr) return false;
    SDL_Window* window = SDL_GetWindowFromID(id);
    if (window == nullptr) return false;
    SDL_Surface* client = SDL_GetWindowSurface(window);
    if (client == nullptr) return false;

    // The fit is worked out on every present, so a resized window is drawn at its new size without
    // a new frame.
    const PicturePlace fit = fitPicture(client->w, client->h, options);
    const SDL_Rect place{fit.x, fit.y, fit.width, fit.height};
    // SDL writes the clipped rectangle back into the one it is given.
    SDL_Rect target = place;
    // An exact size match is a plain copy; a zero-sized place draws no picture but still gets its
    // borders.
    if (place.w == picture->w && place.h == picture->h) {
        SDL_BlitSurface(picture, nullptr, client, &target);
    } else if (place.w > 0 && place.h > 0) {
        // Nearest neighbour: each window pixel takes one picture pixel.
        SDL_BlitScaled(picture, nullptr, client, &target);
    }
    fillBorders(client, place);

    const std::string_view message = text.visible(SDL_GetTicks64());
    // Kept so that messageChanged compares against what is actually on screen.
    if (message != drawnText) drawnText.assign(message);
    OnScreenText::draw(client, place, message);
    SDL_UpdateWindowSurface(window);
    return true;
}

// Measured against SDL's tick count now, as present does.
bool SdlDrawingContext::messageChanged() const { return text.visible(SDL_GetTicks64()) != drawnText; }

}  // namespace parvex
