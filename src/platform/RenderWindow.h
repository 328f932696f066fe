#pragma once
#include "window/IRenderWindow.h"

struct SDL_Window;

namespace parvex {

class SdlGamepads;
class SdlGraphics;
class WindowProcedure;

// The output window on SDL: a captioned window with a sizable border whose client
// area the picture unit draws into, switched by Alt+Enter to an undecorated topmost
// window over the whole screen it is on (the desktop's full screen; its display mode
// is left alone). SDL's video subsystem stands in for the window
// class and WindowProcedure for the window procedure. A close request (the close
// button, the window manager's close, the window destroyed from outside) destroys
// the window and is kept for the program to end on.
class RenderWindow final : public IRenderWindow {
public:
    RenderWindow();
    ~RenderWindow() override;
    RenderWindow(const RenderWindow&) = delete;
    RenderWindow& operator=(const RenderWindow&) = delete;

    void processMessages() override;
    void setTitle(const std::string& text) override;
    WindowHandle handle() override;
    int32_t width() override;
    int32_t height() override;
    void resize(int32_t width, int32_t height) override;
    const std::string& title() override;
    bool isFullscreen() override;
    void setFullscreenFlag(bool on) override;
    bool setFullscreen(bool on) override;
    void setDisplayMode(int32_t width, int32_t height, int32_t refreshRate, int32_t fourth) override;
    void onActivate() override;
    void onDeactivate() override;
    void onResize() override;
    bool isActive() override;
    bool isSwitchingMode() override;
    void setCursorVisible(bool visible) override;
    bool isCursorVisible() override;
    void centre() override;

    // True once the window system asked the window to close or destroyed it.
    bool closeRequested() const { return closeWasRequested; }
    // The pads that hear of gamepads plugged in and out, among the events pumped here.
    void attachGamepads(SdlGamepads* pads) { gamepads = pads; }
    // What draws the window's picture again when the window system asks for it
    // (exposed, resized); without it, or before its first picture, the background.
    void attachGraphics(SdlGraphics* drawing) { graphics = drawing; }

private:
    friend class WindowProcedure;

    void destroy();
    void requestClose();
    void paintBackground();
    void repaint();
    void settleWindowEvents();

    bool altEnterHeld = false;
    bool cursorHiddenByWindow = false;
    // Set between the window system's minimise and restore reports.
    bool minimized = false;
    bool videoStarted = false;
    bool closeWasRequested = false;
    SdlGamepads* gamepads = nullptr;
    SdlGraphics* graphics = nullptr;
    SDL_Window* windowHandle = nullptr;
};

}  // namespace parvex
