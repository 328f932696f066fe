#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "host/DrawingContext.h"
#include "platform/OnScreenText.h"
#include "platform/PictureFit.h"

struct SDL_Surface;

namespace parvex {

// The drawing context of one SDL window, known by its window id so that it draws
// nothing once the window is destroyed (ids are never reused). Id 0 is no window.
// The picture fills the client area as the options say, centred on black, with the
// on-screen message over it. The window is drawn again from the last picture without
// a new frame (paused, exposed, resized): its pixels are read where the caller keeps
// them, which must stay until the next blit (the player's WindowPicture keeps its
// doubled frame).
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
    bool describe(const uint32_t* pixels, int width, int rows);

    uint32_t id;
    const PictureOptions& options;
    const OnScreenText& text;
    // The caller's last picture seen as an SDL surface, kept while it stays the same buffer.
    SDL_Surface* picture = nullptr;
    const uint32_t* picturePixels = nullptr;
    // Bottom-up pictures are turned the right way up here.
    std::vector<uint32_t> flipped;
    std::string drawnText;
};

}  // namespace parvex
