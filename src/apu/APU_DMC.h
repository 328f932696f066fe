#pragma once
#include <cstdint>

#include "apu/APUChannel.h"
#include "state/Serializable.h"

namespace parvex {

class Emulator;

// The delta-modulation channel ($4010-$4013): 1-bit deltas fetched from processor
// memory move a 7-bit level up or down by two.
class APU_DMC final : public Serializable<APU_DMC, APUChannel> {
public:
    APU_DMC(Emulator& emulator, double sampleRate);

    void writeRegister0(uint8_t value) override;
    void writeRegister1(uint8_t value) override;
    void writeRegister2(uint8_t value) override;
    void writeRegister3(uint8_t value) override;
    void clockLinearCounter() override;
    void clockEnvelope() override;
    void clockSweep() override;
    int32_t nextSample() override;

    template <class Archive>
    void serialize(Archive& state) {
        APUChannel::serialize(state);
        state.field(loop, "sample loop flag");
        state.field(samplesPerByte, "sample byte length");
        state.field(shiftRegister, "sample shift register");
        state.field(bitsRemaining, 0, 8, "sample bit count");
        state.field(currentAddress, "sample address");
        state.field(sampleAddress, "sample start address");
        state.field(bytesRemaining, 0, longestSample, "sample bytes remaining");
        state.field(sampleLength, 0, longestSample, "sample length");
        state.field(outputLevel, 0, 127, "delta level");
        state.field(byteAccumulator, "sample accumulator");
    }

    // Processor cycles per sample byte, by bits 3-0 of $4010.
    static constexpr int32_t rateTable[16] = {
        3424, 3040, 2720, 2560, 2288, 2032, 1808, 1712,
        1520, 1280, 1136, 1024, 848,  680,  576,  432,
    };

    bool loop = false;
    double samplesPerByte = 0.0;
    // Bit 0 is the next bit to use.
    uint8_t shiftRegister = 0;
    int32_t bitsRemaining = 0;
    uint16_t currentAddress = 0;
    uint16_t sampleAddress = 0;
    int32_t bytesRemaining = 0;
    int32_t sampleLength = 0;
    // Always even, 0-126.
    uint32_t outputLevel = 0;
    double byteAccumulator = 0.0;
    Emulator& emulator;

private:
    // $4013 = $FF: 255 x 16 + 1 bytes.
    static constexpr int32_t longestSample = 4081;
};

}  // namespace parvex
