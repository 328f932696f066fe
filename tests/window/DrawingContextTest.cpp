#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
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
#include "platform/SdlGraphics.h"
#include "platform/RenderWindow.h"

namespace parvex::test {
namespace {

constexpr uint32_t lightGrey = 0x00C0C0C0;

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
    p.info.height = topDown ? -height : height;
    p.info.imageSize = uint32_t(width * height * 4);
    p.pixels.resize(std::size_t(width) * std::size_t(height));
    for (int y = 0; y < height; ++y) {
        const int row = topDown ? y : height - 1 - y;
        for (int x = 0; x < width; ++x) p.pixels[std::size_t(row) * std::size_t(width) + std::size_t(x)] = pictureColour(x, y);
    }
    return p;
}

uint32_t clientPixel(SDL_Surface* surface, int x, int y) {
    const auto* row = static_cast<const uint8_t*>(surface->pixels) + std::ptrdiff_t(y) * surface->pitch;
    Uint32 value = 0;
    SDL_memcpy(&value, row + std::ptrdiff_t(x) * surface->format->BytesPerPixel, surface->format->BytesPerPixel);
    Uint8 r = 0, g = 0, b = 0;
    SDL_GetRGB(value, surface->format, &r, &g, &b);
    return uint32_t(r) << 16 | uint32_t(g) << 8 | b;
}

// Counts the client pixels that differ from the picture where it lies and from the
// background elsewhere; reports the first.
int mismatches(RenderWindow& window, int pictureWidth, int pictureHeight, std::string& first) {
    SDL_Surface* surface = SDL_GetWindowSurface(sdlWindow(window));
    if (surface == nullptr) {
        first = "no window surface";
        return -1;
    }
    int count = 0;
    for (int y = 0; y < surface->h; ++y) {
        for (int x = 0; x < surface->w; ++x) {
            const bool inPicture = x < pictureWidth && y < pictureHeight;
            const uint32_t expected = inPicture ? pictureColour(x, y) : lightGrey;
            const uint32_t seen = clientPixel(surface, x, y);
            if (seen != expected && count++ == 0) {
                first = "(" + std::to_string(x) + ", " + std::to_string(y) + "): " + std::to_string(seen) +
                        " instead of " + std::to_string(expected);
            }
        }
    }
    return count;
}

struct ClientCase {
    const char* name;
    int width;
    int height;
    bool topDown;
};

void PrintTo(const ClientCase& c, std::ostream* out) { *out << c.name; }

class WindowBlitTest : public DummyVideoTest, public testing::WithParamInterface<ClientCase> {};

TEST_P(WindowBlitTest, ShowsThePictureUnscaledAtTheClientTopLeftOnTheBackground) {
    const ClientCase& c = GetParam();
    RenderWindow window;
    window.resize(c.width, c.height);
    window.processMessages();
    SdlGraphics graphics;
    IDrawingContext& context = graphics.getDC(window.handle());
    const Picture picture = makePicture(512, 480, c.topDown);

    for (int frame = 0; frame < 2; ++frame) context.blit(picture.info, picture.pixels.data());

    std::string first;
    EXPECT_EQ(mismatches(window, 512, 480, first), 0) << first;
    EXPECT_EQ(&graphics.getDC(window.handle()), &context) << "one context per window";
}

INSTANTIATE_TEST_SUITE_P(ClientSizes, WindowBlitTest,
                         testing::Values(ClientCase{"Exact", 512, 480, true}, ClientCase{"Larger", 600, 520, true},
                                         ClientCase{"Smaller", 300, 200, true},
                                         ClientCase{"BottomUpRows", 600, 520, false}),
                         [](const auto& info) { return std::string(info.param.name); });

using WindowBlitAfterCloseTest = DummyVideoTest;

TEST_F(WindowBlitAfterCloseTest, ContextDrawsNothingOnceItsWindowIsGone) {
    SdlGraphics graphics;
    const Picture picture = makePicture(512, 480, true);
    std::optional<RenderWindow> closed(std::in_place);
    closed->resize(512, 480);
    IDrawingContext& stale = graphics.getDC(closed->handle());
    pushWindowEvent(windowId(*closed), SDL_WINDOWEVENT_CLOSE);
    closed->processMessages();
    ASSERT_EQ(closed->handle(), nullptr);

    RenderWindow next;
    next.resize(512, 480);
    next.processMessages();
    stale.blit(picture.info, picture.pixels.data());
    graphics.getDC(nullptr).blit(picture.info, picture.pixels.data());
    std::string first;
    EXPECT_EQ(mismatches(next, 0, 0, first), 0) << "a stale context drew into a later window: " << first;

    closed.reset();
    stale.blit(picture.info, picture.pixels.data());

    graphics.getDC(next.handle()).blit(picture.info, picture.pixels.data());
    EXPECT_EQ(mismatches(next, 512, 480, first), 0) << first;
}

#if defined(__SANITIZE_ADDRESS__)
bool countingAllocations = false;
int allocations = 0;
void countAllocation(const volatile void*, std::size_t) {
    if (countingAllocations) ++allocations;
}
void ignoreFree(const volatile void*) {}
#endif

using WindowBlitPerFrameTest = DummyVideoTest;

TEST_F(WindowBlitPerFrameTest, FramesAfterTheFirstAllocateNothing) {
#if defined(__SANITIZE_ADDRESS__)
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(countAllocation, ignoreFree) != 0;
    ASSERT_TRUE(installed);
    RenderWindow window;
    window.resize(512, 480);
    window.processMessages();
    SdlGraphics graphics;
    IDrawingContext& context = graphics.getDC(window.handle());
    const Picture picture = makePicture(512, 480, true);
    context.blit(picture.info, picture.pixels.data());

    allocations = 0;
    countingAllocations = true;
    for (int frame = 0; frame < 10; ++frame) context.blit(picture.info, picture.pixels.data());
    countingAllocations = false;
    EXPECT_EQ(allocations, 0);
#else
    GTEST_SKIP() << "allocations are counted through the address sanitizer's hooks";
#endif
}

}  // namespace
}  // namespace parvex::test
