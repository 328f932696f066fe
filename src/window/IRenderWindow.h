/*
 * Declares the abstract output window that the rest of the emulator talks to, along with the
 * protected state its implementations share. Setters in a subclass store into these fields and the
 * getters read them back, so displayMode() returns whatever an implementation last saved in
 * fullscreenMode. A fresh window starts 256 by 256, active, windowed, with the cursor shown.
 */
#pragma once
#include <cstdint>
#include <string>

#include "host/DrawingContext.h"

namespace parvex {

// Defaults used until an implementation stores a mode: 640 by 480 at 60.
struct DisplayMode {
    int32_t width = 640;
    int32_t height = 480;
    int32_t refreshRate = 60;
    int32_t fourth = 4;
};

// The one output window as the rest of the emulator sees it.
class IRenderWindow {
public:
    virtual ~IRenderWindow() = default;
    virtual void processMessages() = 0;
    virtual void setTitle(const std::string& text) = 0;
    virtual WindowHandle handle() = 0;
    virtual int32_t width() = 0;
    virtual int32_t height() = 0;
    virtual void resize(int32_t width, int32_t height) = 0;
    virtual const std::string& title() = 0;
    virtual bool isFullscreen() = 0;
    virtual void setFullscreenFlag(bool on) = 0;
    virtual bool setFullscreen(bool on) = 0;
    virtual void setDisplayMode(int32_t width, int32_t height, int32_t refreshRate, int32_t fourth) = 0;
    // This is the one non-pure accessor. It returns the stored mode, so its result depends on
    // whether the subclass's setDisplayMode writes fullscreenMode.
    virtual DisplayMode displayMode() { return fullscreenMode; }
    virtual void onActivate() = 0;
    virtual void onDeactivate() = 0;
    virtual void onResize() = 0;
    virtual bool isActive() = 0;
    virtual bool isSwitchingMode() = 0;
    virtual void setCursorVisible(bool visible) = 0;
    virtual bool isCursorVisible() = 0;
    virtual void centre() = 0;

protected:
    // Subclasses read and write these directly. Nothing here keeps them consistent with one
    // another.
    bool cursorVisible = true;
    bool switchingMode = false;
    bool fullscreen = false;
    bool active = true;
    int32_t clientWidth = 256;
    int32_t clientHeight = 256;
    std::string titleText;
    DisplayMode fullscreenMode;
};

}  // namespace parvex
