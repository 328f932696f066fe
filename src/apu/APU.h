#pragma once
#include <cstdint>
#include <memory>

#include "app/CacheLine.h"
#include "apu/APUChannel.h"

namespace parvex {

class Emulator;

// The audio processing unit: five channels, the register file, the frame sequencer
// and the per-frame mix of 735 samples.
class alignas(cacheLine) APU {
public:
    static constexpr int samplesPerFrame = 735;
    static constexpr int channelCount = 5;

    explicit APU(Emulator& emulator);
    ~APU();
    APU(const APU&) = delete;
    APU& operator=(const APU&) = delete;

    // A processor write to $4000-$4013 other than $400D, decoded by the memory map.
    void writeChannelRegister(uint8_t channel, int32_t reg, uint8_t value);
    // A processor write to $4015.
    void writeStatus(uint8_t value);
    // Three frame-sequencer steps.
    void clockFrameSequencer();
    // The once-per-frame step at scanline 261: sequencer, mix, output.
    void runFrame();

    // Every channel, the register file and the frame sequencer. The sample block is
    // mixed afresh each frame, so it is not part of the state.
    template <class Archive>
    void serialize(Archive& state) {
        for (const auto& channel : channels) channel->walkState(state);
        state.field(status, "audio status register");
        state.field(frameStep, "frame sequencer step");
    }

    Emulator& emulator;
    // Pulse 1, pulse 2, triangle, noise, DMC: the index is the $4015 bit.
    std::unique_ptr<APUChannel> channels[channelCount];
    // The last byte written to $4015, read back as it is.
    uint8_t status = 0;
    double sampleRate = 44100.0;
    int32_t frameStep = 0;
    // Whether the output stream opened; without it blocks are mixed and dropped.
    bool streamOpened = false;
    int16_t sampleBlock[samplesPerFrame] = {};
};

}  // namespace parvex
