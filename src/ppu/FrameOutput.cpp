// Composes the finished picture and hands it to the host's screen.
#include "app/Emulator.h"
#include "ppu/ColourTable.h"
#include "ppu/PPU.h"
#include "ppu/Simd.h"

namespace parvex {

namespace {

constexpr uint8_t lastColourNumber = 63;
constexpr uint8_t backdropFallback = 15;

#if PARVEX_SSE2
// expandRgb565 on eight colours, as two halves of each 32-bit pixel: green and blue
// in one 16-bit lane, red in the other.
inline void expandEight(__m128i colour, __m128i& greenBlue, __m128i& red) {
    greenBlue = _mm_or_si128(_mm_and_si128(_mm_slli_epi16(colour, 5), _mm_set1_epi16(int16_t(0xFC00))),
                             _mm_and_si128(_mm_slli_epi16(colour, 3), _mm_set1_epi16(0x00F8)));
    red = _mm_slli_epi16(_mm_srli_epi16(colour, 11), 3);
}
#endif

// One line: sprite over background over backdrop. Both layer lines are left cleared
// for the next frame.
void composeLine(uint16_t* sprites, uint16_t* background, uint16_t backdrop, uint32_t* out) {
#if PARVEX_SSE2
    const __m128i zero = _mm_setzero_si128();
    const __m128i backdropColour = _mm_set1_epi16(int16_t(backdrop));
    for (std::size_t x = 0; x < std::size_t(PPU::width); x += 8) {
        __m128i* const spriteAt = reinterpret_cast<__m128i*>(sprites + x);
        __m128i* const backgroundAt = reinterpret_cast<__m128i*>(background + x);
        const __m128i sprite = _mm_loadu_si128(spriteAt);
        const __m128i behind = _mm_loadu_si128(backgroundAt);
        _mm_storeu_si128(spriteAt, zero);
        _mm_storeu_si128(backgroundAt, zero);
        __m128i colour = _mm_or_si128(sprite, _mm_and_si128(_mm_cmpeq_epi16(sprite, zero), behind));
        colour = _mm_or_si128(colour, _mm_and_si128(_mm_cmpeq_epi16(colour, zero), backdropColour));
        __m128i greenBlue;
        __m128i red;
        expandEight(colour, greenBlue, red);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_unpacklo_epi16(greenBlue, red));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x + 4), _mm_unpackhi_epi16(greenBlue, red));
    }
#else
    for (std::size_t x = 0; x < std::size_t(PPU::width); ++x) {
        uint16_t colour = sprites[x];
        if (colour == 0) colour = background[x];
        if (colour == 0) colour = backdrop;
        sprites[x] = 0;
        background[x] = 0;
        out[x] = expandRgb565(colour);
    }
#endif
}

}  // namespace

void PPU::presentFrame() {
    uint8_t backdropNumber = vram[0x3F00];
    if (backdropNumber > lastColourNumber) backdropNumber = backdropFallback;
    const uint16_t backdrop = colourTable[backdropNumber];

    for (std::size_t y = 0; y < std::size_t(height); ++y) {
        const std::size_t row = y * width;
        composeLine(&spriteLayer[row], &backgroundLayer[row], backdrop, &frame[row]);
    }

    emulator.host.screen.present(frame.data());
}

}  // namespace parvex
