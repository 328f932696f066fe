#pragma once
#include "host/ScreenMessages.h"

namespace parvex {

class RenderWindow;
class SdlGraphics;

// Messages over the picture in the player's window: a moment's message for two seconds.
class SdlScreenMessages final : public IScreenMessages {
public:
    static constexpr uint32_t momentMs = 2000;

    SdlScreenMessages(SdlGraphics& graphics, RenderWindow& window) : graphics(graphics), window(window) {}

    void show(std::string_view text) override;
    void setStatus(std::string_view text) override;
    void refresh() override;

private:
    SdlGraphics& graphics;
    RenderWindow& window;
};

}  // namespace parvex
