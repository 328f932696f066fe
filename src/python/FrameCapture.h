#pragma once
#include <cstddef>
#include <cstdint>

#include "host/FrameSink.h"

namespace parvex {

// The library's screen: the last finished frame as RGB bytes, 240 rows of 256 pixels,
// in a buffer that lives as long as the capture. The library hands that buffer out as
// a read-only array without copying it. A frame handed over is converted when
// `refresh` asks for it, so a run of many frames converts only its last.
class FrameCapture final : public IFrameSink {
public:
    static constexpr int channels = 3;
    static constexpr std::size_t size = std::size_t(width) * height * channels;

    void present(const uint32_t* pixels) override { pending = pixels; }
    // Converts the frame handed over since the last refresh, if any.
    void refresh();

    const uint8_t* screen() const { return rgb; }
    // Black, as before a machine's first frame.
    void clear();

    // The ways a frame is converted, slowest first: `refresh` takes the fastest this
    // processor has. Each writes the same bytes.
    enum class Path { Plain, Ssse3, Avx2, Vbmi };
    static bool has(Path path);
    // Writes `frame`'s pixels to `out`, which holds size + padding bytes: a vector path's
    // last store may run past the picture into the padding.
    static void convert(Path path, const uint32_t* frame, uint8_t* out);
    static constexpr std::size_t padding = 32;

private:
    alignas(64) uint8_t rgb[size + padding] = {};
    const uint32_t* pending = nullptr;
};

}  // namespace parvex
