#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace parvex {

// What an agent sees of a console after a frame, made from the 240x256x3 RGB screen
// (or the 2 KB RAM) into a caller's buffer: the picture as it is, in grey, or shrunk to
// a smaller size by averaging the source pixels each target pixel covers.
class Observation {
public:
    enum class Kind { Rgb, Grayscale, Ram };

    // A height and width of 0 keep the console's 240x256; a smaller size shrinks the
    // picture. False from `valid` for a size larger than the picture.
    Observation(Kind kind, int height = 0, int width = 0);

    bool valid() const { return isValid; }
    Kind kind() const { return what; }
    int height() const { return rows; }
    int width() const { return columns; }
    // 3 for RGB, 1 otherwise.
    int channels() const { return what == Kind::Rgb ? 3 : 1; }
    // Bytes of one observation.
    std::size_t size() const;

    // Writes one observation to `out` (size() bytes); `ram` is read only for Kind::Ram.
    void make(const uint8_t* screen, const uint8_t* ram, uint8_t* out) const;

    // Grey from RGB with the ITU-R BT.601 weights in 1/256ths (77, 150, 29), rounded.
    static uint8_t grey(const uint8_t* rgb) {
        return uint8_t((77u * rgb[0] + 150u * rgb[1] + 29u * rgb[2] + 128u) >> 8);
    }

private:
    void greyFull(const uint8_t* screen, uint8_t* out) const;
    void shrink(const uint8_t* screen, uint8_t* out) const;

    Kind what;
    int rows;
    int columns;
    bool isValid = true;
    // Source rows and columns of each target row and column: [first, next first).
    std::vector<int> rowStart;
    std::vector<int> columnStart;
};

}  // namespace parvex
