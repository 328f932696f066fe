#pragma once
#include <cstddef>
#include <cstdint>

namespace parvex {

// Where the mixed sound goes: one block of mono 16-bit 44100 Hz samples per frame.
class IAudioStream {
public:
    virtual ~IAudioStream() = default;
    // Opens the output at the end of the APU's construction; false when no device
    // could be had (the emulator then runs on silently).
    virtual bool open() = 0;
    // Plays one frame's block; called only after a successful open.
    virtual void play(const int16_t* samples, std::size_t count) = 0;
    // The player's pause: silent at once, with nothing kept back to play on resume.
    virtual void pause() {}
    // Playing again after a pause, from a queue primed as at opening.
    virtual void resume() {}
};

}  // namespace parvex
