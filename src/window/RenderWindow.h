/*
 * Provides a second IRenderWindow that, like HeadlessWindow, only records state in the base
 * fields: it has no native handle, ignores messages and does not centre. It differs from
 * HeadlessWindow in three ways. resize applies even in fullscreen, display modes are dropped, and
 * activation calls leave the active flag as it was.
 */
#pragma once
#include "window/HeadlessWindow.h"

namespace parvex {

// Placeholder until the SDL window lands.
class RenderWindow final : public IRenderWindow {
public:
    void processMessages() override {}
    void setTitle(const std::string& text) override { titleText = text; }
    WindowHandle handle() override { return nullptr; }
    int32_t width() override { return clientWidth; }
    int32_t height() override { return clientHeight; }
    // Unlike HeadlessWindow, there is no fullscreen check, so a resize always changes the client
    // size.
    void resize(int32_t width, int32_t height) override { clientWidth = width; clientHeight = height; }
    const std::string& title() override { return titleText; }
    bool isFullscreen() override { return fullscreen; }
    void setFullscreenFlag(bool on) override { fullscreen = on; }
    bool setFullscreen(bool on) override { fullscreen = on; return true; }
    // Nothing is stored, so displayMode() keeps returning the base defaults.
    void setDisplayMode(int32_t, int32_t, int32_t, int32_t) override {}
    void onActivate() override {}
    void onDeactivate() override {}
    void onResize() override {}
    bool isActive() override { return active; }
    bool isSwitchingMode() override { return switchingMode; }
    void setCursorVisible(bool visible) override { cursorVisible = visible; }
    bool isCursorVisible() override { return cursorVisible; }
    void centre() override {}
};

}  // namespace parvex
