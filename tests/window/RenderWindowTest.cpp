/*
 * Drives RenderWindow on SDL's dummy video driver: each test pushes SDL events as the window
 * system would, lets processMessages consume them, then compares the object's reported state with
 * where SDL actually placed the window. Size reports update the stored client size only while the
 * window is neither minimised nor full screen. Full screen covers the desktop by geometry without
 * changing the display mode, and Alt+Enter toggles it once per fresh press. Close or quit requests
 * destroy the SDL window, yet the object keeps answering calls. Events are routed by window ID, so
 * any instance draining the shared queue delivers them to their owner.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "WindowTestSupport.h"
#include "platform/RenderWindow.h"

namespace parvex::test {
namespace {

using RenderWindowTest = DummyVideoTest;

// A new window carries the caption SDL shows, while title() reports the object's own title, empty
// until setTitle. The stored display mode starts as 640×480 at 60 with a fourth field of 4.
TEST_F(RenderWindowTest, OpensCaptionedSizableAndCentredThenTakesTheRequestedClientSize) {
    RenderWindow window;
    ASSERT_NE(window.handle(), nullptr);
    EXPECT_STREQ(SDL_GetWindowTitle(sdlWindow(window)), "Drumlin render window");
    EXPECT_EQ(window.title(), "");
    const Uint32 flags = SDL_GetWindowFlags(sdlWindow(window));
    EXPECT_NE(flags & SDL_WINDOW_RESIZABLE, 0u);
    EXPECT_NE(flags & SDL_WINDOW_SHOWN, 0u);
    EXPECT_EQ(flags & (SDL_WINDOW_BORDERLESS | SDL_WINDOW_FULLSCREEN), 0u);
    EXPECT_EQ(clientArea(window), centredOnScreen(256, 256));
    const DisplayMode mode = window.displayMode();
    EXPECT_EQ((std::vector<int32_t>{mode.width, mode.height, mode.refreshRate, mode.fourth}),
              (std::vector<int32_t>{640, 480, 60, 4}));

    // processMessages must run before width and height are read, so the size reports from resize
    // have been consumed; the area is re-centred for the new size.
    window.resize(512, 480);
    window.processMessages();
    EXPECT_EQ(window.width(), 512);
    EXPECT_EQ(window.height(), 480);
    EXPECT_EQ(clientArea(window), centredOnScreen(512, 480));
}

TEST_F(RenderWindowTest, SizeReportsBecomeTheClientSizeExceptWhileMinimised) {
    RenderWindow window;
    window.resize(512, 480);
    window.processMessages();

    // The window system minimises the window and reports another size meanwhile.
    pushWindowEvent(windowId(window), SDL_WINDOWEVENT_MINIMIZED);
    SDL_SetWindowSize(sdlWindow(window), 160, 120);
    window.processMessages();
    EXPECT_EQ(window.width(), 512);
    EXPECT_EQ(window.height(), 480);

    // Restored, the next size report counts again, as does a drag of the border.
    pushWindowEvent(windowId(window), SDL_WINDOWEVENT_RESTORED);
    // After the restore report, the same kind of size report is taken, so 700×500 becomes the
    // client size.
    SDL_SetWindowSize(sdlWindow(window), 700, 500);
    window.processMessages();
    EXPECT_EQ(window.width(), 700);
    EXPECT_EQ(window.height(), 500);
}

TEST_F(RenderWindowTest, ResizeWhileFullscreenChangesNothing) {
    RenderWindow window;
    window.resize(512, 480);
    window.setFullscreen(true);
    window.processMessages();
    // While full screen, resize is ignored, and the area keeps covering the whole screen instead
    // of shrinking.
    window.resize(300, 200);
    window.processMessages();
    EXPECT_EQ(window.width(), 512);
    EXPECT_EQ(window.height(), 480);
    EXPECT_EQ(clientArea(window), wholeScreen());

    // The flag alone, without the restyle, blocks resizing too.
    RenderWindow flagged;
    flagged.resize(512, 480);
    // Setting only the flag blocks resizing, and because no restyle happened, the window stays
    // centred at 512×480.
    flagged.setFullscreenFlag(true);
    flagged.resize(300, 200);
    EXPECT_EQ(flagged.width(), 512);
    EXPECT_EQ(clientArea(flagged), centredOnScreen(512, 480));
}

// setMode says whether a display mode is stored before entering full screen; width and height are
// the mode expected afterwards, 640×480 being the default.
struct FullscreenCase {
    const char* name;
    bool setMode;
    int width;
    int height;
};

void PrintTo(const FullscreenCase& c, std::ostream* out) { *out << c.name; }

class WindowFullscreenTest : public DummyVideoTest, public testing::WithParamInterface<FullscreenCase> {};

// The desktop's full screen: the whole screen, whatever display mode is stored (it is
// kept and handed out, and the screen's own mode is left alone).
TEST_P(WindowFullscreenTest, CoversTheWholeScreenAndComesBackToTheWindowedSize) {
    const FullscreenCase& c = GetParam();
    RenderWindow window;
    window.resize(512, 480);
    window.processMessages();
    // Refresh 75 and fourth 4 are stored, but the screen's mode is not changed.
    if (c.setMode) window.setDisplayMode(c.width, c.height, 75, 4);

    EXPECT_TRUE(window.setFullscreen(true));
    EXPECT_TRUE(window.isFullscreen());
    EXPECT_FALSE(window.isSwitchingMode());
    EXPECT_EQ(clientArea(window), wholeScreen());
    // SDL_WINDOW_FULLSCREEN is also a bit of SDL's desktop full-screen flag, so a zero result
    // rules out both SDL full-screen modes: covering the screen comes from position and size
    // alone.
    EXPECT_EQ(SDL_GetWindowFlags(sdlWindow(window)) & SDL_WINDOW_FULLSCREEN, 0u) << "the display mode stays";
    EXPECT_EQ(window.displayMode().width, c.width);
    EXPECT_EQ(window.displayMode().height, c.height);
    // The size reports of the switch arrive later and must not replace the windowed size.
    window.processMessages();
    EXPECT_EQ(window.width(), 512);
    EXPECT_EQ(window.height(), 480);

    // Leaving full screen puts back the windowed size stored before, centred again.
    EXPECT_TRUE(window.setFullscreen(false));
    window.processMessages();
    EXPECT_FALSE(window.isFullscreen());
    EXPECT_EQ(window.width(), 512);
    EXPECT_EQ(window.height(), 480);
    EXPECT_EQ(clientArea(window), centredOnScreen(512, 480));
}

INSTANTIATE_TEST_SUITE_P(Modes, WindowFullscreenTest,
                         testing::Values(FullscreenCase{"DefaultMode", false, 640, 480},
                                         FullscreenCase{"StoredMode", true, 800, 600}),
                         [](const auto& info) { return std::string(info.param.name); });

// One key event and the full-screen state expected after it has been processed.
struct KeyStep {
    SDL_Keycode key;
    Uint16 modifiers;
    bool down;
    bool repeat;
    bool fullscreenAfter;
};

struct AltEnterCase {
    const char* name;
    std::vector<KeyStep> steps;
};

void PrintTo(const AltEnterCase& c, std::ostream* out) { *out << c.name; }

class WindowAltEnterTest : public DummyVideoTest, public testing::WithParamInterface<AltEnterCase> {};

// Each step is pushed and processed on its own, so the state is checked after every single event.
TEST_P(WindowAltEnterTest, TogglesOncePerPressOfEnter) {
    RenderWindow window;
    window.resize(512, 480);
    window.processMessages();
    int step = 0;
    for (const KeyStep& s : GetParam().steps) {
        pushKey(windowId(window), s.key, s.modifiers, s.down, s.repeat);
        window.processMessages();
        EXPECT_EQ(window.isFullscreen(), s.fullscreenAfter) << "after step " << step;
        ++step;
    }
    const Geometry expected = window.isFullscreen() ? wholeScreen() : centredOnScreen(512, 480);
    EXPECT_EQ(clientArea(window), expected);
}

// Named flags make the rows of the key tables readable.
constexpr bool down = true;
constexpr bool up = false;
constexpr bool repeat = true;

INSTANTIATE_TEST_SUITE_P(
    Sequences, WindowAltEnterTest,
    testing::Values(
        AltEnterCase{"HeldWithKeyRepeat",
                     {{SDLK_RETURN, KMOD_LALT, down, false, true},
                      {SDLK_RETURN, KMOD_LALT, down, repeat, true},
                      {SDLK_RETURN, KMOD_LALT, down, repeat, true},
                      {SDLK_RETURN, KMOD_LALT, down, repeat, true},
                      {SDLK_RETURN, KMOD_LALT, up, false, true},
                      {SDLK_RETURN, KMOD_LALT, down, false, false},
                      {SDLK_RETURN, KMOD_LALT, down, repeat, false}}},
        AltEnterCase{"EnterWithoutAlt", {{SDLK_RETURN, KMOD_NONE, down, false, false}, {SDLK_RETURN, KMOD_NONE, up, false, false}}},
        AltEnterCase{"AltWithoutEnter", {{SDLK_LALT, KMOD_LALT, down, false, false}, {SDLK_z, KMOD_LALT, down, false, false}}},
        AltEnterCase{"AltLetGoWhileEnterStaysDown",
                     {{SDLK_RETURN, KMOD_LALT, down, false, true},
                      {SDLK_LALT, KMOD_NONE, up, false, true},
                      {SDLK_RETURN, KMOD_LALT, down, repeat, true}}},
        AltEnterCase{"EnterReleasedAfterAlt",
                     {{SDLK_RETURN, KMOD_RALT, down, false, true},
                      {SDLK_RETURN, KMOD_NONE, up, false, true},
                      {SDLK_RETURN, KMOD_RALT, down, false, false}}},
        AltEnterCase{"KeypadEnter",
                     {{SDLK_KP_ENTER, KMOD_RALT, down, false, true},
                      {SDLK_KP_ENTER, KMOD_RALT, up, false, true},
                      {SDLK_KP_ENTER, KMOD_RALT, down, false, false}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RenderWindowTest, FocusReportsMakeTheWindowActiveOrInactive) {
    RenderWindow window;
    pushWindowEvent(windowId(window), SDL_WINDOWEVENT_FOCUS_LOST);
    window.processMessages();
    EXPECT_FALSE(window.isActive());
    pushWindowEvent(windowId(window), SDL_WINDOWEVENT_FOCUS_GAINED);
    window.processMessages();
    EXPECT_TRUE(window.isActive());
}

// A motion event carrying only the window ID; its coordinates stay zero.
void pushPointerMove(Uint32 id) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = id;
    SDL_PushEvent(&event);
}

// SDL_QUERY reads the cursor state without changing it.
bool pointerShown() { return SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE; }

// With hiding on, the pointer is hidden after motion or entry over the client area and shown again
// on leaving. Turning visibility back on and moving shows it, and a later hide works again.
TEST_F(RenderWindowTest, HiddenPointerDisappearsOverTheClientAreaAndReturnsOutsideIt) {
    RenderWindow window;
    const Uint32 id = windowId(window);
    pushWindowEvent(id, SDL_WINDOWEVENT_ENTER);
    window.processMessages();
    EXPECT_TRUE(pointerShown()) << "cursorVisible is true at construction";

    window.setCursorVisible(false);
    pushPointerMove(id);
    window.processMessages();
    EXPECT_FALSE(pointerShown());
    pushWindowEvent(id, SDL_WINDOWEVENT_LEAVE);
    window.processMessages();
    EXPECT_TRUE(pointerShown());
    pushWindowEvent(id, SDL_WINDOWEVENT_ENTER);
    window.processMessages();
    EXPECT_FALSE(pointerShown());

    window.setCursorVisible(true);
    pushPointerMove(id);
    window.processMessages();
    EXPECT_TRUE(pointerShown());
    window.setCursorVisible(false);
    pushPointerMove(id);
    window.processMessages();
    EXPECT_FALSE(pointerShown()) << "hiding works again after the pointer was made visible";
}

// quitEvent picks an application-wide SDL_QUIT instead of a close event aimed at the window.
struct CloseCase {
    const char* name;
    bool quitEvent;
};

void PrintTo(const CloseCase& c, std::ostream* out) { *out << c.name; }

class WindowCloseTest : public DummyVideoTest, public testing::WithParamInterface<CloseCase> {};

// Either request destroys the SDL window, so its ID no longer resolves, and sets closeRequested,
// which stays set.
TEST_P(WindowCloseTest, DestroysTheWindowAndKeepsTheRequestWhileTheMessagePumpGoesOn) {
    RenderWindow window;
    window.resize(512, 480);
    const Uint32 id = windowId(window);
    window.processMessages();
    EXPECT_FALSE(window.closeRequested());
    if (GetParam().quitEvent) {
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    } else {
        pushWindowEvent(id, SDL_WINDOWEVENT_CLOSE);
    }
    window.processMessages();
    EXPECT_TRUE(window.closeRequested());
    EXPECT_EQ(window.handle(), nullptr);
    EXPECT_EQ(SDL_GetWindowFromID(id), nullptr);

    // Without a window every operation still returns and touches nothing.
    for (int frame = 0; frame < 3; ++frame) window.processMessages();
    // Without a window, setFullscreen still reports success, setTitle still stores the title, and
    // the last client size is kept.
    EXPECT_TRUE(window.setFullscreen(true));
    EXPECT_TRUE(window.setFullscreen(false));
    window.centre();
    window.setTitle("gone");
    EXPECT_EQ(window.title(), "gone");
    EXPECT_EQ(window.width(), 512);
    EXPECT_EQ(window.height(), 480);
    EXPECT_EQ(window.handle(), nullptr);
    EXPECT_TRUE(window.closeRequested());
}

INSTANTIATE_TEST_SUITE_P(Requests, WindowCloseTest,
                         testing::Values(CloseCase{"WindowClose", false}, CloseCase{"Quit", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Both windows share SDL's one event queue; draining through first still delivers the close event
// to second by its ID, and the focus loss to first only, leaving second active.
TEST_F(RenderWindowTest, EventsReachTheWindowTheyNameWhicheverWindowDrainsThem) {
    RenderWindow first;
    RenderWindow second;
    pushWindowEvent(windowId(second), SDL_WINDOWEVENT_CLOSE);
    pushWindowEvent(windowId(first), SDL_WINDOWEVENT_FOCUS_LOST);
    first.processMessages();
    EXPECT_EQ(second.handle(), nullptr);
    EXPECT_TRUE(second.closeRequested());
    EXPECT_NE(first.handle(), nullptr);
    EXPECT_FALSE(first.closeRequested());
    EXPECT_FALSE(first.isActive());
    EXPECT_TRUE(second.isActive());
}

TEST_F(RenderWindowTest, WithoutVideoBothFailuresAreReportedAndTheWindowlessObjectCarriesOn) {
    // Runs after the fixture's SetUp, so this replaces the dummy driver and window creation fails.
    setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    // No display: no message box can be shown, so the reports go to standard error.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    testing::internal::CaptureStderr();
    RenderWindow window;
    const std::string errors = testing::internal::GetCapturedStderr();

    // Both messages are matched exactly, trailing newline included, and the window-class failure
    // must come before the window failure.
    const auto classFailure = errors.find("OH SHIT!: Can not create window class! We all gonna die!!\n");
    const auto windowFailure = errors.find("HOLY SHIT!: Can not create window! We all gonna die!!\n");
    ASSERT_NE(classFailure, std::string::npos) << errors;
    ASSERT_NE(windowFailure, std::string::npos) << errors;
    EXPECT_LT(classFailure, windowFailure);

    EXPECT_EQ(window.handle(), nullptr);
    // With no window, resize still records the size, and the full-screen calls still return true.
    window.resize(512, 480);
    window.processMessages();
    EXPECT_TRUE(window.setFullscreen(true));
    EXPECT_TRUE(window.setFullscreen(false));
    EXPECT_EQ(window.width(), 512);
    EXPECT_EQ(window.height(), 480);
}

}  // namespace
}  // namespace parvex::test
