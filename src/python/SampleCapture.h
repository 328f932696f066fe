/*
 * Acts as an audio stream that always opens and keeps only the latest block of mixed samples. A
 * block longer than samplesPerFrame is cut short and a shorter one is padded with zeros, so
 * samples() always reads exactly one frame's worth.
 */
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "apu/APU.h"
#include "host/AudioStream.h"

namespace parvex {

// Keeps the last frame's block of mixed samples for the library's caller.
class SampleCapture final : public IAudioStream {
public:
    static constexpr std::size_t samplesPerFrame = APU::samplesPerFrame;

    bool open() override { return true; }
    void play(const int16_t* samples, std::size_t count) override {
        count = std::min(count, samplesPerFrame);
        std::copy(samples, samples + count, block);
        std::fill(block + count, block + samplesPerFrame, int16_t(0));
    }

    const int16_t* samples() const { return block; }
    void clear() { std::fill(std::begin(block), std::end(block), int16_t(0)); }

private:
    int16_t block[samplesPerFrame] = {};
};

}  // namespace parvex
