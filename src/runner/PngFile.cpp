/*
 * Turns 0x00RRGGBB frames into PNG bytes through stb_image_write, enlarging each pixel into a
 * block, and reads them back through stb_image. Writing a file goes through writeFileAtomically,
 * so a failed encode never touches the target.
 */
#include "runner/PngFile.h"

// stb_image and stb_image_write are single headers; their implementations are
// compiled here, private to this file, with the library's own warnings left to it.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_image.h>
#include <stb_image_write.h>
#pragma GCC diagnostic pop

#include <vector>

#include "files/AtomicFile.h"

namespace parvex {

std::vector<uint8_t> encodePng(const uint32_t* pixels, int width, int height, int scale) {
    if (width <= 0 || height <= 0 || scale <= 0) return {};
    const std::size_t columns = std::size_t(width) * std::size_t(scale);
    const std::size_t rows = std::size_t(height) * std::size_t(scale);
    std::vector<uint8_t> rgb(columns * rows * 3);
    uint8_t* out = rgb.data();
    for (std::size_t y = 0; y < rows; ++y) {
        // Nearest-neighbour scaling: with scale 2, output row 5, column 7 reads source row 2,
        // column 3.
        const uint32_t* row = pixels + (y / std::size_t(scale)) * std::size_t(width);
        for (std::size_t x = 0; x < columns; ++x, out += 3) {
            const uint32_t pixel = row[x / std::size_t(scale)];
            // The top byte of each pixel is dropped; the PNG has three channels and no alpha.
            out[0] = uint8_t(pixel >> 16);
            out[1] = uint8_t(pixel >> 8);
            out[2] = uint8_t(pixel);
        }
    }
    std::vector<uint8_t> png;
    // stb hands the PNG over in pieces; each piece is appended to `png` through the context
    // pointer.
    const auto append = [](void* context, void* data, int size) {
        auto& out = *static_cast<std::vector<uint8_t>*>(context);
        const auto* bytes = static_cast<const uint8_t*>(data);
        out.insert(out.end(), bytes, bytes + size);
    };
    // The stride is columns * 3 bytes, with rows packed and no padding. A zero return means
    // encoding failed, and any partial bytes are dropped so the caller sees an empty result.
    if (stbi_write_png_to_func(append, &png, int(columns), int(rows), 3, rgb.data(), int(columns) * 3) == 0)
        png.clear();
    return png;
}

bool writePng(const std::string& path, const uint32_t* pixels, int width, int height, int scale) {
    const std::vector<uint8_t> png = encodePng(pixels, width, height, scale);
    std::string error;
    // The reason string is not passed on; the caller learns only true or false.
    return !png.empty() && writeFileAtomically(path, png.data(), png.size(), error);
}

bool readPng(const std::string& path, std::vector<uint32_t>& pixels, int& width, int& height) {
    int channels = 0;
    // Asking for 3 components makes stb convert grey or alpha images to RGB; `channels` receives
    // the file's own count, which is not used here.
    unsigned char* rgb = stbi_load(path.c_str(), &width, &height, &channels, 3);
    if (rgb == nullptr) return false;
    pixels.resize(std::size_t(width) * std::size_t(height));
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = uint32_t(rgb[3 * i]) << 16 | uint32_t(rgb[3 * i + 1]) << 8 | rgb[3 * i + 2];
    stbi_image_free(rgb);
    return true;
}

}  // namespace parvex
