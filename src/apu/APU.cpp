#include "apu/APU.h"

#include "app/Emulator.h"
#include "apu/APU_DMC.h"
#include "apu/APU_Noise.h"
#include "apu/APU_Square.h"
#include "apu/APU_Triangle.h"

namespace parvex {

APU::APU(Emulator& emulator) : emulator(emulator) {
    channels[0] = std::make_unique<APU_Square>(0, sampleRate);
    channels[1] = std::make_unique<APU_Square>(1, sampleRate);
    channels[2] = std::make_unique<APU_Triangle>(sampleRate);
    channels[3] = std::make_unique<APU_Noise>(sampleRate);
    channels[4] = std::make_unique<APU_DMC>(emulator, sampleRate);
    streamOpened = emulator.host.audio.open();
}

APU::~APU() = default;

void APU::writeChannelRegister(uint8_t channel, int32_t reg, uint8_t value) {
    APUChannel& target = *channels[channel];
    switch (reg) {
        case 0: target.writeRegister0(value); break;
        case 1: target.writeRegister1(value); break;
        case 2: target.writeRegister2(value); break;
        case 3: target.writeRegister3(value); break;
        default: break;
    }
}

// Enabling neither loads nor clears anything: a cleared bit empties the length
// counter only at the next half-frame step.
void APU::writeStatus(uint8_t value) {
    status = value;
    for (int i = 0; i < channelCount; ++i) channels[i]->enabled = (value >> i & 1) != 0;
}

void APU::clockFrameSequencer() {
    for (int step = 0; step < 3; ++step) {
        // Wraps rather than overflows; only the low bits matter.
        frameStep = int32_t(uint32_t(frameStep) + 1u);
        // frameStep mod 4 of 1 or 3: every odd step is a half-frame step.
        const bool halfFrame = (frameStep & 1) != 0;
        for (const auto& channel : channels) {
            channel->clockEnvelope();
            if (!halfFrame) continue;
            if (!channel->lengthHalt && channel->lengthCounter != 0) --channel->lengthCounter;
            if (!channel->enabled) channel->lengthCounter = 0;
            channel->clockLinearCounter();
            channel->clockSweep();
        }
    }
}

void APU::runFrame() {
    clockFrameSequencer();
    for (int16_t& sample : sampleBlock) {
        int32_t sum = 0;
        for (const auto& channel : channels)
            if (channel->enabled) sum += channel->nextSample();
        // Loud mixes clip at the 16-bit limits instead of wrapping around.
        int32_t mixed = sum * 7;
        if (mixed > INT16_MAX) mixed = INT16_MAX;
        if (mixed < INT16_MIN) mixed = INT16_MIN;
        sample = int16_t(mixed);
    }
    if (streamOpened) emulator.host.audio.play(sampleBlock, samplesPerFrame);
}

}  // namespace parvex
