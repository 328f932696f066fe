#pragma once
#include <cstdint>

#include "apu/APUChannel.h"
#include "state/Serializable.h"

namespace parvex {

// The triangle channel ($4008-$400B): a 32-step wave gated by the length counter
// and the linear counter.
class APU_Triangle final : public Serializable<APU_Triangle, APUChannel> {
public:
    explicit APU_Triangle(double sampleRate);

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
        state.field(linearReload, 0, 127, "linear counter reload");
        state.field(linearCounter, 0, 127, "linear counter");
        state.field(samplesPerStep, "triangle step length");
        // An index into the 32-step sequence.
        state.field(sequencePos, 0, 31, "triangle sequence position");
    }

    static constexpr uint8_t sequence[32] = {
        0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
        15, 14, 13, 12, 11, 10, 9,  8,  7,  6,  5,  4,  3,  2,  1,  0,
    };

    int32_t linearReload = 0;
    int32_t linearCounter = 0;
    double samplesPerStep = 0.0;
    // Position in `sequence`; kept within 0-31 so hours of play cannot overflow it.
    int32_t sequencePos = 0;

private:
    void updatePeriod();
};

}  // namespace parvex
