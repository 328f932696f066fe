/*
 * Holds the two texts the overlay can show and draws one of them. show sets a message with an end
 * time, setStatus sets the standing text and visible picks between them for a given moment. draw
 * paints a text with BitmapFont onto an SDL surface at the picture's top-left corner.
 */
#include "platform/OnScreenText.h"

#include <SDL.h>

#include <algorithm>

#include "platform/BitmapFont.h"
#include "platform/PictureFit.h"

namespace parvex {

void OnScreenText::show(std::string_view shown, uint64_t untilMs) {
    text.assign(shown);
    until = untilMs;
}

void OnScreenText::setStatus(std::string_view shown) { status.assign(shown); }

std::string_view OnScreenText::visible(uint64_t nowMs) const {
    // An empty message never hides the status; the end time is exclusive, so at nowMs == until the
    // status is back.
    if (!text.empty() && nowMs < until) return text;
    return status;
}

void OnScreenText::draw(SDL_Surface* surface, const SDL_Rect& picture, std::string_view text) {
    if (surface == nullptr || text.empty() || picture.w <= 0 || picture.h <= 0) return;
    // Whole screen pixels per font pixel, never below 1: a 720-high picture gives 3.
    const int scale = std::max(1, picture.h / consoleHeight);
    const int margin = 4 * scale;
    const int padding = 2 * scale;
    const int lineAdvance = (BitmapFont::glyphHeight + 2) * scale;
    const int room = picture.w - 2 * margin - 2 * padding;
    // Characters per line: at scale 3 a 768-wide picture leaves room of 768 - 24 - 12 = 732, and
    // 732 / 18 gives 40.
    const int perLine = room / (BitmapFont::advance * scale);
    if (perLine <= 0) return;
    // Ceiling division of the length by perLine, capped at maxLines, so text beyond four lines is
    // dropped; 100 characters at 40 per line give 3 lines.
    const int lines = std::min(maxLines, int((text.size() + std::size_t(perLine) - 1) / std::size_t(perLine)));
    // The box is sized to the first line, the longest one, since every line but the last is full.
    const int longest = int(std::min(text.size(), std::size_t(perLine)));

    const Uint32 black = SDL_MapRGB(surface->format, 0, 0, 0);
    const Uint32 white = SDL_MapRGB(surface->format, 0xFF, 0xFF, 0xFF);
    SDL_Rect box{picture.x + margin, picture.y + margin, BitmapFont::width(text.substr(0, std::size_t(longest))) * scale + 2 * padding,
                 lines * lineAdvance - 2 * scale + 2 * padding};
    SDL_FillRect(surface, &box, black);
    for (int line = 0; line < lines; ++line) {
        // substr shortens the last line to whatever text is left.
        const std::string_view part = text.substr(std::size_t(line * perLine), std::size_t(perLine));
        const int top = box.y + padding + line * lineAdvance;
        for (std::size_t i = 0; i < part.size(); ++i) {
            const int left = box.x + padding + int(i) * BitmapFont::advance * scale;
            for (int row = 0; row < BitmapFont::glyphHeight; ++row) {
                const uint8_t bits = BitmapFont::row(part[i], row);
                for (int column = 0; column < BitmapFont::glyphWidth; ++column) {
                    // Column 0 tests bit 4 and column 4 tests bit 0, matching the font's
                    // leftmost-pixel rule.
                    if ((bits >> (BitmapFont::glyphWidth - 1 - column) & 1) == 0) continue;
                    // Each set font pixel becomes a square, scale screen pixels on each side.
                    SDL_Rect dot{left + column * scale, top + row * scale, scale, scale};
                    SDL_FillRect(surface, &dot, white);
                }
            }
        }
    }
}

}  // namespace parvex
