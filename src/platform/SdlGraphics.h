#pragma once
#include <memory>
#include <vector>

#include "host/DrawingContext.h"
#include "platform/OnScreenText.h"
#include "platform/PictureFit.h"
#include "platform/SdlDrawingContext.h"

namespace parvex {

// Hands out the drawing context of an SDL window (WindowHandle is its SDL_Window*):
// one context per window, kept for the program's life; no window gives a context
// that draws nothing. Every context fills its window as `pictureOptions` say and
// shows `message` over the picture.
class SdlGraphics final : public IGraphics {
public:
    IDrawingContext& getDC(WindowHandle window) override;

    // Takes effect with the next picture drawn.
    void setPictureOptions(const PictureOptions& chosen) { options = chosen; }
    OnScreenText& message() { return text; }
    // Draws the window's last picture again as the window now is; false when it has
    // none yet (or no window).
    bool repaint(WindowHandle window);
    // Whether the message due on the window differs from the one it shows.
    bool messageChanged(WindowHandle window);

private:
    SdlDrawingContext* find(WindowHandle window);

    PictureOptions options;
    OnScreenText text;
    SdlDrawingContext none{0, options, text};
    std::vector<std::unique_ptr<SdlDrawingContext>> contexts;
};

}  // namespace parvex
