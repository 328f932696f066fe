#pragma once
#include "window/IRenderWindow.h"

namespace parvex {

// A render window with no window behind it: it keeps the sizes and flags and has no
// messages. The headless runner and the tests build the emulator on it.
class HeadlessWindow final : public IRenderWindow {
public:
    void processMessages() override {}
    void setTitle(const std::string& text) override { titleText = text; }
    WindowHandle handle() override { return nullptr; }
    int32_t width() override { return clientWidth; }
    int32_t height() override { return clientHeight; }
    void resize(int32_t width, int32_t height) override {
        if (fullscreen) return;
        clientWidth = width;
        clientHeight = height;
    }
    const std::string& title() override { return titleText; }
    bool isFullscreen() override { return fullscreen; }
    void setFullscreenFlag(bool on) override { fullscreen = on; }
    bool setFullscreen(bool on) override {
        fullscreen = on;
        return true;
    }
    void setDisplayMode(int32_t width, int32_t height, int32_t refreshRate, int32_t fourth) override {
        fullscreenMode = {width, height, refreshRate, fourth};
    }
    void onActivate() override { active = true; }
    void onDeactivate() override { active = false; }
    void onResize() override {}
    bool isActive() override { return active; }
    bool isSwitchingMode() override { return switchingMode; }
    void setCursorVisible(bool visible) override { cursorVisible = visible; }
    bool isCursorVisible() override { return cursorVisible; }
    void centre() override {}
};

}  // namespace parvex
