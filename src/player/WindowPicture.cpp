/*
 * Doubles each frame into a 512x480 buffer and blits it through the drawing context, using a
 * bitmap description built once.
 */
#include "player/WindowPicture.h"

#include <algorithm>

namespace parvex {

WindowPicture::WindowPicture(IDrawingContext& context)
    : context(context), doubled(std::size_t(doubledWidth) * doubledHeight, 0) {
    info.headerSize = 40;
    info.width = doubledWidth;
    info.height = -doubledHeight;  // top-down rows
    info.planes = 1;
    info.bitCount = 32;
    info.compression = 0;
    info.imageSize = uint32_t(doubledWidth) * uint32_t(doubledHeight) * 4u;
}

void WindowPicture::present(const uint32_t* pixels) {
    for (int y = 0; y < height; ++y) {
        const uint32_t* row = pixels + std::size_t(y) * width;
        uint32_t* upper = &doubled[std::size_t(2 * y) * doubledWidth];
        for (int x = 0; x < width; ++x) upper[2 * x] = upper[2 * x + 1] = row[x];
        // Each source row fills the upper doubled row once, then that row is copied whole into the
        // one below, making 2x2 blocks.
        std::copy(upper, upper + doubledWidth, upper + doubledWidth);
    }
    context.blit(info, doubled.data());
}

}  // namespace parvex
