#pragma once
#include <cstdint>
#include <string>

#include "host/DrawingContext.h"
#include "platform/OnScreenText.h"
#include "platform/PictureFit.h"

struct SDL_Surface;

namespace parvex {

// The drawing context of one SDL window, known by its window id so that it draws
// nothing once the window is destroyed (ids are never reused). Id 0 is no window.
// The picture fills the client area as the options say, centred on black, with the
// on-screen message over it; it is kept, so the window can be drawn again without a
// new frame (paused, exposed, resized).
class SdlDrawingContext final : public IDrawingContext {
public:
    SdlDrawingContext(uint32_t windowId, const PictureOptions& options, const OnScreenText& text);
    ~SdlDrawingContext() override;
    SdlDrawingContext(const SdlDrawingContext&) = delete;
    SdlDrawingContext& operator=(const SdlDrawingContext&) = delete;

    void blit(const BitmapInfo& info, const uint32_t* pixels) override;
    // Draws the last picture into the window as it is now; false before the first
    // picture or once the window is gone.
    bool present();
    // Whether the message due now differs from the one drawn last.
    bool messageChanged() const;
    uint32_t windowId() const { return id; }

private:
    bool keep(const BitmapInfo& info, const uint32_t* pixels);

    uint32_t id;
    const PictureOptions& options;
    const OnScreenText& text;
    // A copy of the last picture handed to blit.
    SDL_Surface* picture = nullptr;
    std::string drawnText;
};

}  // namespace parvex
