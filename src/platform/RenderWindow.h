#pragma once
#include "window/IRenderWindow.h"

struct SDL_Window;

namespace parvex {

class WindowProcedure;

// The output window on SDL: a captioned window with a sizable border whose client
// area the picture unit draws into, switched by Alt+Enter to an undecorated topmost
// window at the screen's corner. SDL's video subsystem stands in for the window
// class and WindowProcedure for the window procedure.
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

private:
    friend class WindowProcedure;

    void destroy();
    void paintBackground();
    void settleWindowEvents();

    bool altEnterHeld = false;
    bool cursorHiddenByWindow = false;
    // Set between the window system's minimise and restore reports.
    bool minimized = false;
    bool videoStarted = false;
    SDL_Window* windowHandle = nullptr;
};

}  // namespace parvex
