#pragma once
#include <cstdint>

#include "apu/APUChannel.h"
#include "state/Serializable.h"

namespace parvex {

// The noise channel ($400C, $400E, $400F): a 15-bit feedback shift register gates
// an enveloped volume.
class APU_Noise final : public Serializable<APU_Noise, APUChannel> {
public:
    explicit APU_Noise(double sampleRate);

    void writeRegister0(uint8_t value) override;
    void writeRegister1(uint8_t value) override;
    void writeRegister2(uint8_t value) override;
    void clockEnvelope() override;
    int32_t nextSample() override;

    template <class Archive>
    void serialize(Archive& state) {
        APUChannel::serialize(state);
        state.field(shortMode, "noise mode flag");
        state.field(samplesPerShift, "noise shift length");
        state.field(envelopeLevel, 0, 15, "envelope level");
        state.field(shiftRegister, "noise shift register");
        state.field(shiftAccumulator, "noise accumulator");
    }

    // Shift periods by bits 3-0 of $400E: half the console's values, as the clock is
    // further divided by 16.
    static constexpr int32_t periodTable[16] = {
        2, 4, 8, 16, 32, 48, 64, 80, 101, 127, 190, 254, 381, 508, 1017, 2034,
    };

    bool shortMode = false;
    double samplesPerShift = 0.0;
    // Only bits 14-0 reach the output and the feedback.
    uint32_t shiftRegister = 1;
    double shiftAccumulator = 0.0;

protected:
    int32_t lowestEnvelopeDivider() const override;

private:
    void updatePeriod() override;
};

}  // namespace parvex
