#pragma once
#include <cstdint>
#include <string_view>

namespace parvex {

// A small capital-letter font for messages over the picture: each glyph 5 pixels
// wide and 7 high. Lower-case letters show as capitals; characters it does not
// have show as '?'.
class BitmapFont {
public:
    static constexpr int glyphWidth = 5;
    static constexpr int glyphHeight = 7;
    // Pixels from one glyph's left edge to the next one's.
    static constexpr int advance = glyphWidth + 1;

    // Row `row` (0 at the top) of the glyph for `c`: bit 4 is the leftmost pixel.
    static uint8_t row(char c, int row);
    // Width in font pixels of `text` drawn in one line.
    static int width(std::string_view text);
};

}  // namespace parvex
