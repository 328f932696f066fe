#pragma once
#include <cstdint>

namespace parvex {

// How the console's 256x240 picture fills a window.
struct PictureOptions {
    // The shape of one console pixel: square, or 8:7 (wider than tall) as a television showed it.
    enum class Aspect : uint8_t { Square, EightBySeven };
    // Any size that fits (each source pixel repeated as often as its place needs), or
    // whole multiples of the picture only.
    enum class Scaling : uint8_t { Nearest, Integer };

    Aspect aspect = Aspect::Square;
    Scaling scaling = Scaling::Nearest;
};

// The picture's place in a client area.
struct PicturePlace {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const PicturePlace&) const = default;
};

// The console picture's size in pixels.
constexpr int consoleWidth = 256;
constexpr int consoleHeight = 240;

// The largest picture of the chosen shape that fits a client area of `width` by
// `height`, centred in it (a left-over odd pixel goes right or below). Integer scaling
// keeps whole multiples of the height (and the width that shape gives them) and
// falls back to any fitting size when the area is smaller than one picture. An empty
// area gives an empty place.
PicturePlace fitPicture(int width, int height, const PictureOptions& options);

}  // namespace parvex
