#include "python/Observation.h"

#include <cstring>

#include "python/FrameCapture.h"
#include "python/LibraryMachine.h"

namespace parvex {

namespace {

constexpr int screenHeight = FrameCapture::height;
constexpr int screenWidth = FrameCapture::width;

// The first source index of each of `parts` equal shares of `whole`, and `whole` last.
std::vector<int> shares(int whole, int parts) {
    std::vector<int> starts(std::size_t(parts) + 1);
    for (int part = 0; part <= parts; ++part) starts[std::size_t(part)] = int(int64_t(part) * whole / parts);
    return starts;
}

// The grey of `count` RGB pixels. Cloned for AVX2, where the compiler makes vector code
// of it: the base x86-64 has no byte shuffle to take every third byte with.
#if defined(__x86_64__) && !defined(PARVEX_NO_SSE2)
__attribute__((target_clones("avx2", "default")))
#endif
void greyRow(const uint8_t* rgb, uint8_t* out, int count) {
    for (int x = 0; x < count; ++x) out[x] = Observation::grey(rgb + 3 * x);
}

// Division by a block's pixel count as a multiply and a shift, exact for every dividend
// below 2^24: a block's rounded sum is at most 256 for each of its (at most 61,440)
// pixels. The multiplier is 2^(24+k) / divisor rounded up, 2^k the first power of two
// not below the divisor.
class Divider {
public:
    explicit Divider(uint32_t divisor) {
        while ((uint64_t(1) << shift) < divisor) ++shift;
        shift += 24;
        multiplier = ((uint64_t(1) << shift) + divisor - 1) / divisor;
    }
    uint32_t operator()(uint32_t dividend) const { return uint32_t((dividend * multiplier) >> shift); }

private:
    uint64_t multiplier = 0;
    int shift = 0;
};

}  // namespace

Observation::Observation(Kind kind, int height, int width) : what(kind), rows(height), columns(width) {
    if (kind == Kind::Ram) {
        rows = int(LibraryMachine::ramSize);
        columns = 1;
        return;
    }
    if (rows == 0 && columns == 0) {
        rows = screenHeight;
        columns = screenWidth;
    }
    isValid = rows >= 1 && columns >= 1 && rows <= screenHeight && columns <= screenWidth;
    if (!isValid) {
        rows = columns = 0;
        return;
    }
    rowStart = shares(screenHeight, rows);
    columnStart = shares(screenWidth, columns);
}

std::size_t Observation::size() const { return std::size_t(rows) * std::size_t(columns) * std::size_t(channels()); }

void Observation::make(const uint8_t* screen, const uint8_t* ram, uint8_t* out) const {
    if (what == Kind::Ram) {
        std::memcpy(out, ram, LibraryMachine::ramSize);
    } else if (rows == screenHeight && columns == screenWidth) {
        if (what == Kind::Rgb)
            std::memcpy(out, screen, FrameCapture::size);
        else
            greyFull(screen, out);
    } else {
        shrink(screen, out);
    }
}

void Observation::greyFull(const uint8_t* screen, uint8_t* out) const {
    greyRow(screen, out, screenHeight * screenWidth);
}

// Each target pixel is the rounded mean of the source block it covers; a grey target
// averages the source pixels' greys.
void Observation::shrink(const uint8_t* screen, uint8_t* out) const {
    const int depth = channels();
    uint32_t sums[screenWidth * 3];
    uint8_t line[screenWidth * 3];
    for (int row = 0; row < rows; ++row) {
        const int firstRow = rowStart[std::size_t(row)];
        const int endRow = rowStart[std::size_t(row) + 1];
        std::memset(sums, 0, sizeof sums);
        for (int y = firstRow; y < endRow; ++y) {
            const uint8_t* source = screen + std::size_t(y) * screenWidth * 3;
            if (what == Kind::Grayscale) {
                greyRow(source, line, screenWidth);
                source = line;
            }
            for (int i = 0; i < screenWidth * depth; ++i) sums[i] += source[i];
        }
        // The row's blocks have one of two widths, the picture's width over the columns
        // rounded down or up.
        const uint32_t height = uint32_t(endRow - firstRow);
        const uint32_t narrowWidth = uint32_t(screenWidth / columns);
        const Divider narrow(height * narrowWidth);
        const Divider wide(height * (narrowWidth + 1));
        for (int column = 0; column < columns; ++column) {
            const int firstColumn = columnStart[std::size_t(column)];
            const int endColumn = columnStart[std::size_t(column) + 1];
            const uint32_t width = uint32_t(endColumn - firstColumn);
            const Divider& divide = width == narrowWidth ? narrow : wide;
            const uint32_t half = height * width / 2;
            for (int channel = 0; channel < depth; ++channel) {
                uint32_t total = 0;
                for (int x = firstColumn; x < endColumn; ++x) total += sums[x * depth + channel];
                *out++ = uint8_t(divide(total + half));
            }
        }
    }
}

}  // namespace parvex
