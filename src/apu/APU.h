#pragma once
#include <cstdint>
#include <memory>

namespace parvex {

class Emulator;
class APUChannel;

// The audio processing unit: five channels, the register file, the frame sequencer
// and the per-frame mix of 735 samples.
class APU {
public:
    static constexpr int samplesPerFrame = 735;

    explicit APU(Emulator& emulator);
    ~APU();

    void writeChannelRegister(uint8_t channel, int32_t reg, uint8_t value);
    void writeStatus(uint8_t value);
    void clockFrameSequencer();
    void runFrame();

    Emulator& emulator;
    std::unique_ptr<APUChannel> channels[5];
    uint8_t status = 0;
    double sampleRate = 44100.0;
    int32_t frameStep = 0;
    bool streamOpened = false;
    int16_t sampleBlock[samplesPerFrame] = {};
};

}  // namespace parvex
