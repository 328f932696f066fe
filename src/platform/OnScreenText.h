#pragma once
#include <cstdint>
#include <string>
#include <string_view>

struct SDL_Surface;
struct SDL_Rect;

namespace parvex {

// The message shown over the window's picture: a moment's message until its time
// runs out, else the status. Drawn onto the window's surface after the picture, never
// into the picture itself.
class OnScreenText {
public:
    // Replaces the moment's message until `untilMs` (SDL's millisecond clock).
    void show(std::string_view text, uint64_t untilMs);
    // Shown whenever no moment's message is; empty for none.
    void setStatus(std::string_view text);
    // The text to show at `nowMs`.
    std::string_view visible(uint64_t nowMs) const;

    // Draws `text` in white on a black box at the top-left corner of `picture`,
    // `picture`'s height / 240 screen pixels per font pixel, broken over up to
    // maxLines lines and cut at the picture's right edge.
    static void draw(SDL_Surface* surface, const SDL_Rect& picture, std::string_view text);

    static constexpr int maxLines = 4;

private:
    std::string text;
    uint64_t until = 0;
    std::string status;
};

}  // namespace parvex
