#include "platform/RenderWindow.h"

#include <SDL.h>

#include <cstdio>

#include "platform/SdlGraphics.h"
#include "platform/WindowProcedure.h"
#include "platform/X11WindowWatch.h"

namespace parvex {

namespace {

constexpr const char* caption = "Drumlin render window";
constexpr int initialClientLeft = 300;
constexpr int initialClientTop = 30;
constexpr uint8_t backgroundGrey = 0xC0;  // the light-grey brush, RGB(192, 192, 192)

// Shows a failure the way a message box would, or on standard error when the
// window system cannot show one (no display at all).
void showFailure(const char* text, const char* title) {
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title, text, nullptr) != 0) {
        std::fprintf(stderr, "%s: %s\n", title, text);
    }
}

// The primary screen, whose size centres the window.
SDL_Rect screenBounds() {
    SDL_Rect bounds{0, 0, 0, 0};
    if (SDL_GetDisplayBounds(0, &bounds) != 0) bounds = SDL_Rect{0, 0, 0, 0};
    return bounds;
}

// The screen the window is on, which its full-screen style covers.
SDL_Rect screenOf(SDL_Window* window) {
    const int display = SDL_GetWindowDisplayIndex(window);
    SDL_Rect bounds{0, 0, 0, 0};
    if (display < 0 || SDL_GetDisplayBounds(display, &bounds) != 0) return screenBounds();
    return bounds;
}

}  // namespace

RenderWindow::RenderWindow() {
    // Interrupt and termination signals are the program's own to answer (StopSignals);
    // SDL would otherwise take them over and turn them into a quit event.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The window's surface goes straight to the window system (shared memory on X)
    // rather than through a renderer SDL would make for it: the same pixels, without
    // a software OpenGL drawing them where there is no graphics card (Xvfb).
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    videoStarted = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    if (!videoStarted) showFailure("Can not create window class! We all gonna die!!", "OH SHIT!");

    // SDL positions the client area, which is where the frame adjusted around the
    // client rectangle at (300, 30) puts it.
    windowHandle = SDL_CreateWindow(caption, initialClientLeft, initialClientTop, clientWidth, clientHeight,
                                    SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
    if (windowHandle == nullptr) {
        showFailure("Can not create window! We all gonna die!!", "HOLY SHIT!");
    } else {
        SDL_ShowWindow(windowHandle);
        SDL_RaiseWindow(windowHandle);
        SDL_SetWindowInputFocus(windowHandle);
        WindowProcedure::attach(windowHandle, *this);
        X11WindowWatch::watch(windowHandle);
        paintBackground();
    }

    fullscreenMode = DisplayMode{640, 480, 60, 4};
    centre();
}

RenderWindow::~RenderWindow() {
    destroy();
    if (videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void RenderWindow::processMessages() {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
    SDL_Event event;
    while (SDL_PollEvent(&event) == 1) WindowProcedure::dispatch(event, *this);
    if (windowHandle != nullptr && X11WindowWatch::isGone(windowHandle)) requestClose();
}

void RenderWindow::setTitle(const std::string& text) {
    titleText = text;
    if (windowHandle != nullptr) SDL_SetWindowTitle(windowHandle, titleText.c_str());
}

WindowHandle RenderWindow::handle() { return windowHandle; }

int32_t RenderWindow::width() { return clientWidth; }

int32_t RenderWindow::height() { return clientHeight; }

void RenderWindow::resize(int32_t width, int32_t height) {
    if (isFullscreen()) return;
    clientWidth = width;
    clientHeight = height;
    if (windowHandle != nullptr) {
        SDL_SetWindowSize(windowHandle, width, height);
        SDL_ShowWindow(windowHandle);
        SDL_RaiseWindow(windowHandle);
        // The window may not get the size asked for (limits of the window system).
        onResize();
    }
    centre();
}

const std::string& RenderWindow::title() { return titleText; }

bool RenderWindow::isFullscreen() { return fullscreen; }

void RenderWindow::setFullscreenFlag(bool on) { fullscreen = on; }

bool RenderWindow::setFullscreen(bool on) {
    fullscreen = on;
    if (on) {
        switchingMode = true;
        if (windowHandle != nullptr) {
            // An undecorated topmost window over the whole screen; the display mode
            // itself is left alone. (SDL's own desktop full screen asks the window
            // manager, and without one the window would keep its size.)
            const SDL_Rect screen = screenOf(windowHandle);
            SDL_SetWindowBordered(windowHandle, SDL_FALSE);
            SDL_SetWindowAlwaysOnTop(windowHandle, SDL_TRUE);
            SDL_SetWindowPosition(windowHandle, screen.x, screen.y);
            SDL_SetWindowSize(windowHandle, screen.w, screen.h);
            SDL_ShowWindow(windowHandle);
            settleWindowEvents();
        }
        switchingMode = false;
    } else {
        if (windowHandle != nullptr) {
            SDL_SetWindowAlwaysOnTop(windowHandle, SDL_FALSE);
            SDL_SetWindowBordered(windowHandle, SDL_TRUE);
        }
        resize(clientWidth, clientHeight);
        centre();
    }
    return true;
}

void RenderWindow::setDisplayMode(int32_t width, int32_t height, int32_t refreshRate, int32_t fourth) {
    fullscreenMode = DisplayMode{width, height, refreshRate, fourth};
}

void RenderWindow::onActivate() { active = true; }

void RenderWindow::onDeactivate() { active = false; }

void RenderWindow::onResize() {
    // While switching into the full-screen style the windowed size is kept for the way back.
    if (fullscreen && switchingMode) return;
    if (windowHandle == nullptr) return;
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(windowHandle, &w, &h);
    clientWidth = w;
    clientHeight = h;
}

bool RenderWindow::isActive() { return active; }

bool RenderWindow::isSwitchingMode() { return switchingMode; }

void RenderWindow::setCursorVisible(bool visible) { cursorVisible = visible; }

bool RenderWindow::isCursorVisible() { return cursorVisible; }

void RenderWindow::centre() {
    if (windowHandle == nullptr) return;
    const SDL_Rect screen = screenBounds();
    const int frameLeft = screen.x + (screen.w - clientWidth) / 2;
    const int frameTop = screen.y + (screen.h - clientHeight) / 2;
    // The corner computed is the frame's; SDL places the client area inside the frame.
    int borderTop = 0;
    int borderLeft = 0;
    SDL_GetWindowBordersSize(windowHandle, &borderTop, &borderLeft, nullptr, nullptr);
    SDL_SetWindowPosition(windowHandle, frameLeft + borderLeft, frameTop + borderTop);
}

void RenderWindow::destroy() {
    if (windowHandle == nullptr) return;
    X11WindowWatch::destroy(windowHandle);
    windowHandle = nullptr;
}

void RenderWindow::requestClose() {
    closeWasRequested = true;
    destroy();
}

void RenderWindow::repaint() {
    if (graphics == nullptr || !graphics->repaint(windowHandle)) paintBackground();
}

void RenderWindow::paintBackground() {
    if (windowHandle == nullptr) return;
    SDL_Surface* surface = SDL_GetWindowSurface(windowHandle);
    if (surface == nullptr) return;
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, backgroundGrey, backgroundGrey, backgroundGrey));
    SDL_UpdateWindowSurface(windowHandle);
}

// SDL reports a restyle's size change through the event queue rather than during
// the call; the window procedure takes those reports now, while switchingMode still
// marks them as the switch's own.
void RenderWindow::settleWindowEvents() {
    SDL_PumpEvents();
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT) == 1) {
        WindowProcedure::dispatch(event, *this);
    }
}

}  // namespace parvex
