#pragma once
#include <cstdint>

namespace parvex {

class StateReader;
class StateWriter;

// Length-counter loads, indexed by bits 7-3 of the fourth register of the pulse and
// triangle channels and of the noise channel's $400F.
inline constexpr uint8_t lengthTable[32] = {
    10,  254, 20, 2,  40, 4,  80, 6,
    160, 8,   60, 10, 14, 12, 26, 14,
    12,  16,  24, 18, 48, 20, 96, 22,
    192, 24,  72, 26, 16, 28, 32, 30,
};

// One sound channel of the audio unit. The fields are shared by all channel kinds,
// though not every kind uses every field.
class APUChannel {
public:
    // The processor clock in hertz, whole cycles only.
    static constexpr uint32_t cpuClock = 1789772;

    explicit APUChannel(double sampleRate);
    virtual ~APUChannel();
    APUChannel(const APUChannel&) = delete;
    APUChannel& operator=(const APUChannel&) = delete;

    virtual void writeRegister0(uint8_t value) = 0;
    virtual void writeRegister1(uint8_t value) = 0;
    virtual void writeRegister2(uint8_t value) = 0;
    virtual void writeRegister3(uint8_t value) = 0;
    virtual void clockLinearCounter() = 0;
    virtual void clockEnvelope() = 0;
    virtual void clockSweep() = 0;
    // The channel's level for one output sample; asked only while `enabled`.
    virtual int32_t nextSample() = 0;

    // The shared fields; each kind adds its own after them. The sample rate is fixed
    // at construction and not saved.
    virtual void saveState(StateWriter& out) const;
    virtual void loadState(StateReader& in);

    int32_t volume = 6;
    int32_t envelopeDivider = 0;
    bool constantVolume = false;
    double sampleRate;
    bool enabled = false;
    // Also the envelope's loop flag.
    bool lengthHalt = false;
    int32_t sweepShift = 0;
    int32_t timer = 0;
    uint32_t lengthCounter = 0;
    double accumulator = 0.0;

protected:
    // The lowest value the envelope divider reaches: 0, unless it runs on below 0.
    virtual int32_t lowestEnvelopeDivider() const { return 0; }
};

}  // namespace parvex
