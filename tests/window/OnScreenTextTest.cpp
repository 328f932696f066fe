// Messages over the picture: the font, how long a message shows, and where it is drawn.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/BitmapFont.h"
#include "platform/OnScreenText.h"

namespace parvex {
namespace {

// Sums the set bits of every row of the glyph for c, so the result is the number of lit font
// pixels; the drawing test multiplies it by the scale squared to predict how many white screen
// pixels a message yields.
int litPixels(char c) {
    int lit = 0;
    for (int row = 0; row < BitmapFont::glyphHeight; ++row) lit += __builtin_popcount(BitmapFont::row(c, row));
    return lit;
}

// Each listed character must light something, must not look like the fallback '?' (except '?'
// itself), and must differ from every other listed glyph, checked over all n(n-1)/2 pairs.
TEST(BitmapFontTest, EveryLetterDigitAndSignOfTheMessagesHasItsOwnGlyph) {
    const std::string shown = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.,:;-+=/_'\"!?()[]<>%#*";
    for (const char c : shown) {
        EXPECT_GT(litPixels(c), 0) << c;
        if (c != '?') {
            bool sameAsUnknown = true;
            for (int row = 0; row < BitmapFont::glyphHeight; ++row)
                sameAsUnknown = sameAsUnknown && BitmapFont::row(c, row) == BitmapFont::row('?', row);
            EXPECT_FALSE(sameAsUnknown) << c << " falls back to '?'";
        }
        // A row value of 1 << glyphWidth or more would have a lit bit outside the glyph's columns.
        for (int row = 0; row < BitmapFont::glyphHeight; ++row)
            EXPECT_LT(BitmapFont::row(c, row), 1 << BitmapFont::glyphWidth) << c;
    }
    // No two glyphs alike.
    for (std::size_t i = 0; i < shown.size(); ++i) {
        for (std::size_t j = i + 1; j < shown.size(); ++j) {
            bool same = true;
            for (int row = 0; row < BitmapFont::glyphHeight; ++row)
                same = same && BitmapFont::row(shown[i], row) == BitmapFont::row(shown[j], row);
            EXPECT_FALSE(same) << shown[i] << " and " << shown[j];
        }
    }
}

// Lower case maps to capitals, while a control character and a byte above 0x7F both fall back to
// '?'; space is the one blank glyph.
TEST(BitmapFontTest, LowerCaseShowsAsCapitalsAndTheUnknownAsAQuestionMark) {
    for (int row = 0; row < BitmapFont::glyphHeight; ++row) {
        EXPECT_EQ(BitmapFont::row('q', row), BitmapFont::row('Q', row));
        EXPECT_EQ(BitmapFont::row('\x1b', row), BitmapFont::row('?', row));
        EXPECT_EQ(BitmapFont::row(char(0xC3), row), BitmapFont::row('?', row));
        EXPECT_EQ(BitmapFont::row(' ', row), 0);
    }
    // Rows outside 0 to glyphHeight-1 read as blank instead of indexing past the glyph.
    EXPECT_EQ(BitmapFont::row('A', -1), 0);
    EXPECT_EQ(BitmapFont::row('A', BitmapFont::glyphHeight), 0);
    EXPECT_EQ(BitmapFont::width(""), 0);
    // 11 for two characters fits n × advance − 1 with an advance of 6, the same form the drawing
    // test uses for its bounds.
    EXPECT_EQ(BitmapFont::width("AB"), 11);
}

// The deadline passed to show is exclusive: at 1999 the message shows, at 2000 it is gone. Once it
// expires, visible falls back to the status, and with an empty status nothing shows.
TEST(OnScreenTextTest, AMomentsMessageShowsUntilItsTimeThenTheStatusAgain) {
    OnScreenText text;
    EXPECT_EQ(text.visible(0), "");
    text.show("Saved to slot 1", 2000);
    EXPECT_EQ(text.visible(1999), "Saved to slot 1");
    EXPECT_EQ(text.visible(2000), "");
    text.setStatus("Paused");
    EXPECT_EQ(text.visible(2000), "Paused");
    text.show("Reset", 3000);
    EXPECT_EQ(text.visible(2500), "Reset");
    EXPECT_EQ(text.visible(3000), "Paused");
    text.setStatus("");
    EXPECT_EQ(text.visible(1000000), "");
}

// Any pixel still holding this value counts as untouched, so draw's colours must differ from it to
// be seen.
constexpr Uint32 pictureGrey = 0x00406080;

struct Drawn {
    int changed = 0;
    int white = 0;
    SDL_Rect bounds{0, 0, 0, 0};
};

// Scans rows by pitch, not width × 4, because surface rows may be padded; the surface is freed
// before returning.
Drawn drawOn(int width, int height, const SDL_Rect& picture, const std::string& message) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888);
    SDL_FillRect(surface, nullptr, pictureGrey);
    OnScreenText::draw(surface, picture, message);
    Drawn drawn;
    // Left and top start at the far edges and right and bottom at -1, so the first changed pixel
    // sets all four. If nothing changed, right stays -1 and bounds keeps its zero size.
    int left = width, top = height, right = -1, bottom = -1;
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < width; ++x) {
            if (row[x] == pictureGrey) continue;
            ++drawn.changed;
            if (row[x] == 0x00FFFFFF) ++drawn.white;
            left = std::min(left, x);
            top = std::min(top, y);
            right = std::max(right, x);
            bottom = std::max(bottom, y);
        }
    }
    if (right >= 0) drawn.bounds = SDL_Rect{left, top, right - left + 1, bottom - top + 1};
    SDL_FreeSurface(surface);
    return drawn;
}

TEST(OnScreenTextTest, DrawnInTheTopLeftCornerOfThePictureAtItsScale) {
    // The default window: two screen pixels per font pixel, 8 from the corner.
    const Drawn doubled = drawOn(512, 480, SDL_Rect{0, 0, 512, 480}, "PAUSED");
    EXPECT_EQ(doubled.bounds.x, 8);
    EXPECT_EQ(doubled.bounds.y, 8);
    // At scale 2 the glyphs span 6 × advance − 1 font columns, doubled, plus a border of 4 screen
    // pixels on each side; the inset of 8 is 4 font pixels times the scale.
    EXPECT_EQ(doubled.bounds.w, (6 * BitmapFont::advance - 1) * 2 + 2 * 4);
    EXPECT_EQ(doubled.bounds.h, BitmapFont::glyphHeight * 2 + 2 * 4);
    int lit = 0;
    for (const char c : std::string("PAUSED")) lit += litPixels(c);
    // Each lit font pixel becomes a 2×2 block, hence lit × 4 white pixels.
    EXPECT_EQ(doubled.white, lit * 4);

    // A centred picture in a full screen: inside the picture, three pixels per font pixel.
    const Drawn screen = drawOn(1024, 768, SDL_Rect{128, 24, 768, 720}, "PAUSED");
    // The 768×720 picture is three times 256×240, so the inset grows to 4 × 3 and each font pixel
    // covers 9 screen pixels.
    EXPECT_EQ(screen.bounds.x, 128 + 12);
    EXPECT_EQ(screen.bounds.y, 24 + 12);
    EXPECT_EQ(screen.white, lit * 9);

    // Too long for one line: broken over lines within the picture, at most four.
    const Drawn wrapped = drawOn(256, 240, SDL_Rect{0, 0, 256, 240}, std::string(200, 'W'));
    EXPECT_LE(wrapped.bounds.x + wrapped.bounds.w, 256 - 4);
    // At scale 1 four lines are spaced glyphHeight + 2 apart with no gap after the last, plus a
    // border of 2 pixels above and below.
    EXPECT_EQ(wrapped.bounds.h, 4 * (BitmapFont::glyphHeight + 2) - 2 + 4);

    // An empty message or a zero-sized picture leaves every pixel grey.
    EXPECT_EQ(drawOn(512, 480, SDL_Rect{0, 0, 512, 480}, "").changed, 0);
    EXPECT_EQ(drawOn(512, 480, SDL_Rect{0, 0, 0, 0}, "PAUSED").changed, 0);
}

}  // namespace
}  // namespace parvex
