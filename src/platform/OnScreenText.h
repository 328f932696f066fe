#pragma once
#include <cstdint>
#include <string>
#include <string_view>

struct SDL_Surface;
struct SDL_Rect;

namespace parvex {

// The message shown over the window's picture: its text and until when. Drawn onto the
// window's surface after the picture, never into the picture itself.
class OnScreenText {
public:
    // Replaces the message; `untilMs` (on SDL's millisecond clock) 0 keeps it until hidden.
    void show(std::string_view text, uint64_t untilMs);
    void hide();
    // The text to show at `nowMs`; empty once it has expired or was hidden.
    std::string_view visible(uint64_t nowMs) const;

    // Draws `text` in white on a black box at the top-left corner of `picture`,
    // `picture`'s height / 240 screen pixels per font pixel, broken over up to
    // maxLines lines and cut at the picture's right edge.
    static void draw(SDL_Surface* surface, const SDL_Rect& picture, std::string_view text);

    static constexpr int maxLines = 4;

private:
    std::string text;
    uint64_t until = 0;
};

}  // namespace parvex
