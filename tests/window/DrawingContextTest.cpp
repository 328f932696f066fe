/*
 * Checks SdlGraphics drawing contexts on SDL's dummy video driver by blitting pictures into a
 * RenderWindow and reading the window surface back pixel by pixel. Each picture colours its pixels
 * by their place (pictureColour, placeColour), so a wrong pixel shows where it came from. Every
 * test opens a window, resizes it and pumps its messages before it gets a context with getDC, then
 * blits and compares. The cases cover scaling and centring under each PictureOptions, both row
 * orders, screen messages drawn over the window alone, redrawing after a resize, stale contexts
 * after a window closes and, under the address sanitizer, blits that allocate nothing.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer's runtime calls these hooks on every allocation and release.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*, std::size_t),
                                                         void (*onFree)(const volatile void*));
#endif

#include "WindowTestSupport.h"
#include "platform/PictureFit.h"
#include "platform/RenderWindow.h"
#include "platform/SdlGraphics.h"
#include "platform/SdlScreenMessages.h"

namespace parvex::test {
namespace {

// What mismatches expects by default on every client pixel outside the picture.
constexpr uint32_t lightGrey = 0x00C0C0C0;

// Red is 3x, green 5y and blue x+y, each kept to 8 bits, so (100, 50) gives 0x2CFA96. The colour
// follows the place on screen, not the stored row, so both row orders must show the same window.
uint32_t pictureColour(int x, int y) {
    return uint32_t((x * 3) & 0xFF) << 16 | uint32_t((y * 5) & 0xFF) << 8 | uint32_t((x + y) & 0xFF);
}

struct Picture {
    BitmapInfo info;
    std::vector<uint32_t> pixels;
};

// A picture whose colour at each place on screen is pictureColour(x, y).
Picture makePicture(int width, int height, bool topDown) {
    Picture p;
    p.info.width = width;
    // A negative height marks rows stored top first, and a positive one rows stored bottom first.
    p.info.height = topDown ? -height : height;
    // Four bytes per pixel, so 512x480 gives 983040.
    p.info.imageSize = uint32_t(width * height * 4);
    p.pixels.resize(std::size_t(width) * std::size_t(height));
    for (int y = 0; y < height; ++y) {
        // When rows are stored bottom first, screen row y lives in stored row height-1-y: with
        // height 480, screen row 0 is stored last, at 479.
        const int row = topDown ? y : height - 1 - y;
        for (int x = 0; x < width; ++x) p.pixels[std::size_t(row) * std::size_t(width) + std::size_t(x)] = pictureColour(x, y);
    }
    return p;
}

// Reads one pixel in the surface's own format. Rows are pitch bytes apart; BytesPerPixel bytes are
// copied into a Uint32, and SDL_GetRGB turns them into 0xRRGGBB with alpha dropped, ready to
// compare with the pictures' colours.
uint32_t clientPixel(SDL_Surface* surface, int x, int y) {
    const auto* row = static_cast<const uint8_t*>(surface->pixels) + std::ptrdiff_t(y) * surface->pitch;
    Uint32 value = 0;
    SDL_memcpy(&value, row + std::ptrdiff_t(x) * surface->format->BytesPerPixel, surface->format->BytesPerPixel);
    Uint8 r = 0, g = 0, b = 0;
    SDL_GetRGB(value, surface->format, &r, &g, &b);
    return uint32_t(r) << 16 | uint32_t(g) << 8 | b;
}

// Expected around the scaled picture in WindowBlitTest.
constexpr uint32_t black = 0;

// Counts the client pixels that differ from the picture where it lies (drawn
// unscaled at (0, 0)) and from `around` elsewhere; reports the first.
int mismatches(RenderWindow& window, int pictureWidth, int pictureHeight, std::string& first, uint32_t around = lightGrey) {
    // With no surface it returns -1 and a message, so a caller comparing the result with 0 fails.
    SDL_Surface* surface = SDL_GetWindowSurface(sdlWindow(window));
    if (surface == nullptr) {
        first = "no window surface";
        return -1;
    }
    int count = 0;
    for (int y = 0; y < surface->h; ++y) {
        for (int x = 0; x < surface->w; ++x) {
            const bool inPicture = x < pictureWidth && y < pictureHeight;
            const uint32_t expected = inPicture ? pictureColour(x, y) : around;
            const uint32_t seen = clientPixel(surface, x, y);
            // count++ == 0 holds only for the first difference, so first keeps the earliest one in
            // row order.
            if (seen != expected && count++ == 0) {
                first = "(" + std::to_string(x) + ", " + std::to_string(y) + "): " + std::to_string(seen) +
                        " instead of " + std::to_string(expected);
            }
        }
    }
    return count;
}

// A picture whose every pixel tells where it came from: red and blue the column,
// green and blue the row.
uint32_t placeColour(int x, int y) {
    // Red holds the column's low 8 bits and green the row's. Blue holds the high bits: the
    // column's in the upper nibble and the row's in the lower. (300, 479) gives red 0x2C, green
    // 0xDF and blue 0x11; WindowBlitTest decodes this back.
    return uint32_t(x & 0xFF) << 16 | uint32_t(y & 0xFF) << 8 | uint32_t((x >> 8) << 4 | (y >> 8));
}

Picture makePlacePicture(int width, int height) {
    Picture p;
    p.info.width = width;
    // Always stored top first.
    p.info.height = -height;
    p.pixels.resize(std::size_t(width) * std::size_t(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) p.pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)] = placeColour(x, y);
    return p;
}

// One client-area size, with the picture options used for it.
struct ClientCase {
    const char* name;
    int width;
    int height;
    PictureOptions options;
};

// Lets googletest print a case by its name.
void PrintTo(const ClientCase& c, std::ostream* out) { *out << c.name; }

class WindowBlitTest : public DummyVideoTest, public testing::WithParamInterface<ClientCase> {};

// Inside the picture's place every window pixel shows the picture pixel at the same
// fraction of the picture (nearest neighbour: within one pixel of it); around it, black.
TEST_P(WindowBlitTest, FillsTheClientAreaWithThePictureScaledAndCentredOnBlack) {
    const ClientCase& c = GetParam();
    RenderWindow window;
    window.resize(c.width, c.height);
    window.processMessages();
    SdlGraphics graphics;
    graphics.setPictureOptions(c.options);
    IDrawingContext& context = graphics.getDC(window.handle());
    const Picture picture = makePlacePicture(512, 480);
    // Blitted twice so the pixels checked come from a frame after the first, not only from the
    // first one.
    for (int frame = 0; frame < 2; ++frame) context.blit(picture.info, picture.pixels.data());

    SDL_Surface* surface = SDL_GetWindowSurface(sdlWindow(window));
    ASSERT_NE(surface, nullptr);
    // The expected place comes from fitPicture for the same surface size and options. The test
    // checks what is drawn inside and outside that place, not the rectangle itself.
    const PicturePlace place = fitPicture(surface->w, surface->h, c.options);
    int wrong = 0;
    std::string first;
    for (int y = 0; y < surface->h; ++y) {
        for (int x = 0; x < surface->w; ++x) {
            const uint32_t seen = clientPixel(surface, x, y);
            const bool inside = x >= place.x && x < place.x + place.width && y >= place.y && y < place.y + place.height;
            bool right = seen == black;
            if (inside) {
                // Decodes placeColour. The column's low bits come from red and its bits 8 and up
                // from blue's upper nibble; the row is read the same way from green and blue's
                // lower nibble.
                const int column = int(seen >> 16 & 0xFF) | int(seen >> 4 & 0xF) << 8;
                const int row = int(seen >> 8 & 0xFF) | int(seen & 0xF) << 8;
                // Maps the centre of the window pixel into picture coordinates. If place.width
                // were 256, window column place.x would map to 0.5 * 2 = 1.0, so picture column 0
                // (centre 0.5) or column 1 (centre 1.5) would pass.
                const double wantColumn = (x - place.x + 0.5) * 512.0 / place.width;
                const double wantRow = (y - place.y + 0.5) * 480.0 / place.height;
                // One pixel of slack either way lets nearest-neighbour rounding go up or down.
                right = std::abs(column + 0.5 - wantColumn) <= 1.0 && std::abs(row + 0.5 - wantRow) <= 1.0;
            }
            if (!right && wrong++ == 0)
                first = "(" + std::to_string(x) + ", " + std::to_string(y) + ") shows " + std::to_string(seen);
        }
    }
    EXPECT_EQ(wrong, 0) << first;
    // getDC must hand back the same context every time for one window.
    EXPECT_EQ(&graphics.getDC(window.handle()), &context) << "one context per window";
}

using Aspect = PictureOptions::Aspect;
using Scaling = PictureOptions::Scaling;

// The first four sizes use default options. LargerWhole asks for square pixels at whole multiples,
// and TvPixels for 8:7 pixels with nearest scaling. The last argument names each test instance
// after its case.
INSTANTIATE_TEST_SUITE_P(
    ClientSizes, WindowBlitTest,
    testing::Values(ClientCase{"Exact", 512, 480, {}}, ClientCase{"Larger", 600, 520, {}},
                    ClientCase{"Smaller", 300, 200, {}}, ClientCase{"Tall", 512, 900, {}},
                    ClientCase{"LargerWhole", 1100, 800, {Aspect::Square, Scaling::Integer}},
                    ClientCase{"TvPixels", 700, 480, {Aspect::EightBySeven, Scaling::Nearest}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DummyVideoTest, TheWindowAsItOpensShowsThePictureExactlyAsBefore) {
    // At 512x480 the client area is the picture unscaled, so every pixel must match, whichever
    // order the rows are stored in.
    for (const bool topDown : {true, false}) {
        RenderWindow window;
        window.resize(512, 480);
        window.processMessages();
        SdlGraphics graphics;
        const Picture picture = makePicture(512, 480, topDown);
        graphics.getDC(window.handle()).blit(picture.info, picture.pixels.data());
        std::string first;
        EXPECT_EQ(mismatches(window, 512, 480, first), 0) << first;
    }
}

// The message is drawn over the window's picture; the picture handed over is not
// touched, and once the message is gone the window shows the picture alone again.
TEST_F(DummyVideoTest, AMessageIsDrawnOverTheWindowOnlyAndGoesAgain) {
    RenderWindow window;
    window.resize(512, 480);
    window.processMessages();
    SdlGraphics graphics;
    SdlScreenMessages messages(graphics, window);
    IDrawingContext& context = graphics.getDC(window.handle());
    Picture picture = makePicture(512, 480, true);
    // Kept to show that drawing the message leaves the caller's pixels alone.
    const std::vector<uint32_t> before = picture.pixels;

    // Set before the blit so that this blit draws the message.
    messages.setStatus("Paused");
    context.blit(picture.info, picture.pixels.data());
    EXPECT_EQ(picture.pixels, before);
    std::string first;
    const int covered = mismatches(window, 512, 480, first);
    // The text must change more than 200 pixels, yet fewer than a 100x40 corner holds.
    EXPECT_GT(covered, 200) << "the message is not in the window";
    EXPECT_LT(covered, 100 * 40) << "the message covers more than its corner";

    // Paused: no new frame, the window is drawn again without the message.
    messages.setStatus("");
    // refresh redraws the window from the last picture without a new blit, this time without the
    // message.
    messages.refresh();
    EXPECT_EQ(mismatches(window, 512, 480, first), 0) << first;

    // A moment's message goes by itself.
    graphics.message().show("Saved", SDL_GetTicks64() + 1);
    // The message lasts until 1 ms from now, so this refresh may still draw it; after the 5 ms
    // wait, the next refresh finds it expired and draws the picture alone.
    messages.refresh();
    SDL_Delay(5);
    messages.refresh();
    EXPECT_EQ(mismatches(window, 512, 480, first), 0) << first;
}

// Exposed or resized with no new frame (paused), the window draws its last picture again.
TEST_F(DummyVideoTest, ResizedWithoutANewFrameTheLastPictureFillsTheWindowAgain) {
    RenderWindow window;
    window.resize(512, 480);
    window.processMessages();
    SdlGraphics graphics;
    // Attaching the graphics lets the window redraw its last picture itself when it is resized.
    window.attachGraphics(&graphics);
    const Picture picture = makePicture(512, 480, true);
    graphics.getDC(window.handle()).blit(picture.info, picture.pixels.data());

    window.resize(1024, 960);
    window.processMessages();
    SDL_Surface* surface = SDL_GetWindowSurface(sdlWindow(window));
    ASSERT_EQ(surface->w, 1024);
    // Doubled: window pixel (2x, 2y) is picture pixel (x, y).
    EXPECT_EQ(clientPixel(surface, 2 * 100 + 1, 2 * 50 + 1), pictureColour(100, 50));
    // The bottom-right window pixel is the last picture pixel, so the doubling reaches the edge
    // with no border around it.
    EXPECT_EQ(clientPixel(surface, 1023, 959), pictureColour(511, 479));
}

using WindowBlitAfterCloseTest = DummyVideoTest;

TEST_F(WindowBlitAfterCloseTest, ContextDrawsNothingOnceItsWindowIsGone) {
    SdlGraphics graphics;
    const Picture picture = makePicture(512, 480, true);
    // Held in an optional so the window object can be destroyed later while the context taken from
    // it lives on.
    std::optional<RenderWindow> closed(std::in_place);
    closed->resize(512, 480);
    IDrawingContext& stale = graphics.getDC(closed->handle());
    // A pushed close event closes the window while its messages are pumped, and its handle then
    // reads nullptr.
    pushWindowEvent(windowId(*closed), SDL_WINDOWEVENT_CLOSE);
    closed->processMessages();
    ASSERT_EQ(closed->handle(), nullptr);

    RenderWindow next;
    next.resize(512, 480);
    next.processMessages();
    // Neither the stale context nor a context for a null handle may draw. The new window must
    // therefore still show lightGrey everywhere, which mismatches checks when given an empty
    // picture.
    stale.blit(picture.info, picture.pixels.data());
    graphics.getDC(nullptr).blit(picture.info, picture.pixels.data());
    std::string first;
    EXPECT_EQ(mismatches(next, 0, 0, first), 0) << "a stale context drew into a later window: " << first;

    closed.reset();
    // Blitting through the stale context must also be harmless once the RenderWindow itself is
    // destroyed.
    stale.blit(picture.info, picture.pixels.data());

    // A context for the live window still draws the whole picture.
    graphics.getDC(next.handle()).blit(picture.info, picture.pixels.data());
    EXPECT_EQ(mismatches(next, 512, 480, first), 0) << first;
}

#if defined(__SANITIZE_ADDRESS__)
// The hooks see every allocation in the process, so counting is switched on only around the
// measured blits.
bool countingAllocations = false;
int allocations = 0;
void countAllocation(const volatile void*, std::size_t) {
    if (countingAllocations) ++allocations;
}
// Releases are not counted.
void ignoreFree(const volatile void*) {}
#endif

using WindowBlitPerFrameTest = DummyVideoTest;

TEST_F(WindowBlitPerFrameTest, FramesAfterTheFirstAllocateNothing) {
#if defined(__SANITIZE_ADDRESS__)
    // Static so the hooks are installed only once per process, even if the test runs again. The
    // call reports nonzero when they were installed.
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(countAllocation, ignoreFree) != 0;
    ASSERT_TRUE(installed);
    RenderWindow window;
    window.resize(512, 480);
    window.processMessages();
    SdlGraphics graphics;
    IDrawingContext& context = graphics.getDC(window.handle());
    const Picture picture = makePicture(512, 480, true);
    // The first blit may allocate what later frames reuse, so it runs before counting starts.
    context.blit(picture.info, picture.pixels.data());

    allocations = 0;
    countingAllocations = true;
    for (int frame = 0; frame < 10; ++frame) context.blit(picture.info, picture.pixels.data());
    countingAllocations = false;
    EXPECT_EQ(allocations, 0);
#else
    // Without the address sanitizer there are no hooks to count allocations through.
    GTEST_SKIP() << "allocations are counted through the address sanitizer's hooks";
#endif
}

}  // namespace
}  // namespace parvex::test
