// Where the console's 256x240 picture goes in a client area of any size.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/PictureFit.h"

namespace parvex {

void PrintTo(const PicturePlace& p, std::ostream* out) {
    *out << p.width << "x" << p.height << " at (" << p.x << ", " << p.y << ")";
}

namespace {

using Aspect = PictureOptions::Aspect;
using Scaling = PictureOptions::Scaling;

struct FitCase {
    const char* name;
    int width;
    int height;
    Aspect aspect;
    Scaling scaling;
    PicturePlace place;
};

void PrintTo(const FitCase& c, std::ostream* out) { *out << c.name; }

class PictureFitTest : public testing::TestWithParam<FitCase> {};

TEST_P(PictureFitTest, LargestPictureOfItsShapeCentred) {
    const FitCase& c = GetParam();
    EXPECT_EQ(fitPicture(c.width, c.height, PictureOptions{c.aspect, c.scaling}), c.place);
}

constexpr Aspect square = Aspect::Square;
constexpr Aspect tv = Aspect::EightBySeven;
constexpr Scaling any = Scaling::Nearest;
constexpr Scaling whole = Scaling::Integer;

INSTANTIATE_TEST_SUITE_P(
    Areas, PictureFitTest,
    testing::Values(
        // The window as it opens: the doubled picture exactly, nothing around it.
        FitCase{"DefaultWindow", 512, 480, square, any, {0, 0, 512, 480}},
        FitCase{"DefaultWindowWhole", 512, 480, square, whole, {0, 0, 512, 480}},
        FitCase{"OnePicture", 256, 240, square, any, {0, 0, 256, 240}},
        FitCase{"ThreeTimes", 768, 720, square, any, {0, 0, 768, 720}},
        // Wider than the picture: bars left and right; taller: above and below.
        FitCase{"FullScreen1024x768", 1024, 768, square, any, {102, 0, 819, 768}},
        FitCase{"FullScreen1024x768Whole", 1024, 768, square, whole, {128, 24, 768, 720}},
        FitCase{"FullHd", 1920, 1080, square, any, {384, 0, 1152, 1080}},
        FitCase{"FullHdWhole", 1920, 1080, square, whole, {448, 60, 1024, 960}},
        FitCase{"Tall", 512, 960, square, any, {0, 240, 512, 480}},
        FitCase{"WiderThanTall", 600, 520, square, any, {23, 0, 554, 520}},
        FitCase{"Smaller", 300, 200, square, any, {43, 0, 213, 200}},
        // Less than one picture: whole multiples cannot fit, any size does.
        FitCase{"SmallerWhole", 300, 200, square, whole, {43, 0, 213, 200}},
        FitCase{"OddLeftOverGoesRight", 257, 240, square, any, {0, 0, 256, 240}},
        FitCase{"WholeInAWideStrip", 2000, 240, square, whole, {872, 0, 256, 240}},
        // 8:7 pixels: 256 x 8/7 = 292.57 wide per 240 high.
        FitCase{"TvDefaultWindow", 512, 480, tv, any, {0, 30, 512, 420}},
        FitCase{"TvFullScreen", 1024, 768, tv, any, {44, 0, 936, 768}},
        FitCase{"TvFullScreenWhole", 1024, 768, tv, whole, {73, 24, 877, 720}},
        FitCase{"TvFullHdWhole", 1920, 1080, tv, whole, {375, 60, 1170, 960}},
        FitCase{"EmptyWidth", 0, 480, square, any, {0, 0, 0, 0}},
        FitCase{"NegativeHeight", 512, -1, square, whole, {0, 0, 0, 0}},
        FitCase{"OnePixel", 1, 1, square, any, {0, 0, 1, 0}},
        // No overflow on sizes no screen has.
        FitCase{"Huge", 2000000000, 2000000000, square, any, {0, 62500000, 2000000000, 1875000000}},
        FitCase{"HugeWhole", 2000000000, 2000000000, tv, whole, {73, 179687560, 1999999853, 1640624880}}),
    [](const testing::TestParamInfo<FitCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace parvex
