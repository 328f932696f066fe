#pragma once
#include "host/ScreenMessages.h"

namespace parvex {

class RenderWindow;
class SdlGraphics;

// Messages over the picture in the player's window, for as long as asked.
class SdlScreenMessages final : public IScreenMessages {
public:
    SdlScreenMessages(SdlGraphics& graphics, RenderWindow& window) : graphics(graphics), window(window) {}

    void show(std::string_view text, uint32_t milliseconds) override;
    void hide() override;
    void refresh() override;

private:
    SdlGraphics& graphics;
    RenderWindow& window;
};

}  // namespace parvex
