#pragma once
#include <cstdint>

#include "apu/APUChannel.h"
#include "state/Serializable.h"

namespace parvex {

// A pulse channel: duty-cycle wave from an 11-bit timer, envelope, sweep unit and
// length counter. Index 0 is pulse 1 ($4000-$4003), index 1 pulse 2 ($4004-$4007).
class APU_Square final : public Serializable<APU_Square, APUChannel> {
public:
    APU_Square(uint8_t index, double sampleRate);

    void writeRegister0(uint8_t value) override;
    void writeRegister1(uint8_t value) override;
    void writeRegister2(uint8_t value) override;
    void writeRegister3(uint8_t value) override;
    void clockEnvelope() override;
    void clockSweep() override;
    int32_t nextSample() override;

    // The channel's index is fixed at construction and not saved.
    template <class Archive>
    void serialize(Archive& state) {
        APUChannel::serialize(state);
        state.field(dutyFraction, "pulse duty");
        state.field(sweepPeriod, 0, 8, "sweep period");
        state.field(sweepDivider, 0, 8, "sweep divider");
        state.field(sweepNegate, "sweep negate flag");
        state.field(sweepEnabled, "sweep enable flag");
        state.field(samplesPerPeriod, "pulse period");
        state.field(envelopeLevel, 0, 15, "envelope level");
        state.field(silentPhase, "pulse phase");
    }

    // Share of the period spent silent, by bits 7-6 of the first register.
    static constexpr double dutyFractions[4] = {0.125, 0.25, 0.5, 0.75};

    double dutyFraction = 0.0;
    int32_t sweepPeriod = 0;
    int32_t sweepDivider = 0;
    bool sweepNegate = false;
    bool sweepEnabled = false;
    double samplesPerPeriod = 0.0;
    uint8_t index;
    bool silentPhase = false;

private:
    void updatePeriod() override;
};

}  // namespace parvex
