#include "platform/PictureFit.h"

namespace parvex {

namespace {

// The shown width of the picture as a fraction: 256 square pixels, or 256 x 8/7.
struct Shape {
    int64_t widthNumerator;
    int64_t widthDenominator;
};

Shape shapeOf(PictureOptions::Aspect aspect) {
    return aspect == PictureOptions::Aspect::EightBySeven ? Shape{consoleWidth * 8, 7} : Shape{consoleWidth, 1};
}

// The largest picture of that shape within the area, in 64-bit arithmetic so no
// window size can overflow.
void fitAnySize(int64_t width, int64_t height, Shape shape, int64_t& shownWidth, int64_t& shownHeight) {
    // Compare width / shownWidth(1) with height / 240 without dividing.
    if (width * consoleHeight * shape.widthDenominator <= height * shape.widthNumerator) {
        shownWidth = width;
        shownHeight = width * consoleHeight * shape.widthDenominator / shape.widthNumerator;
    } else {
        shownHeight = height;
        shownWidth = height * shape.widthNumerator / (consoleHeight * shape.widthDenominator);
    }
}

}  // namespace

PicturePlace fitPicture(int width, int height, const PictureOptions& options) {
    if (width <= 0 || height <= 0) return PicturePlace{};
    const Shape shape = shapeOf(options.aspect);
    int64_t shownWidth = 0;
    int64_t shownHeight = 0;
    if (options.scaling == PictureOptions::Scaling::Integer) {
        const int64_t byHeight = height / consoleHeight;
        const int64_t byWidth = int64_t(width) * shape.widthDenominator / shape.widthNumerator;
        const int64_t times = byHeight < byWidth ? byHeight : byWidth;
        shownHeight = times * consoleHeight;
        shownWidth = times * shape.widthNumerator / shape.widthDenominator;
    }
    if (shownWidth == 0 || shownHeight == 0) fitAnySize(width, height, shape, shownWidth, shownHeight);
    return PicturePlace{int((width - shownWidth) / 2), int((height - shownHeight) / 2), int(shownWidth),
                        int(shownHeight)};
}

}  // namespace parvex
