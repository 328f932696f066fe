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

    // A kind overrides the registers and units it has; the rest ignore their writes
    // and clocks.
    virtual void writeRegister0(uint8_t) {}
    virtual void writeRegister1(uint8_t) {}
    virtual void writeRegister2(uint8_t) {}
    virtual void writeRegister3(uint8_t) {}
    virtual void clockLinearCounter() {}
    virtual void clockEnvelope() {}
    virtual void clockSweep() {}
    // The channel's level for one output sample; asked only while `enabled`.
    virtual int32_t nextSample() = 0;

    // The doors to the channel kind's `serialize` (each kind derives from
    // Serializable<Kind, APUChannel>, state/Serializable.h).
    virtual void walkState(StateWriter& state) = 0;
    virtual void walkState(StateReader& state) = 0;

    // The shared fields; each kind's `serialize` walks them first, then its own. The
    // sample rate is fixed at construction and not saved. Levels are held to their
    // 4-bit range: they are multiplied into the mix, which must not overflow.
    template <class Archive>
    void serialize(Archive& state) {
        state.field(volume, 0, 15, "channel volume");
        state.field(envelopeDivider, lowestEnvelopeDivider(), highestEnvelopeDivider, "envelope divider");
        state.field(constantVolume, "constant volume flag");
        state.field(enabled, "channel enable flag");
        state.field(lengthHalt, "length halt flag");
        state.field(sweepShift, 0, 7, "sweep shift");
        state.field(timer, 0, longestTimer, "channel timer");
        state.field(lengthCounter, 0, longestLength, "length counter");
        state.field(accumulator, "channel accumulator");
    }

    int32_t volume = 6;
    int32_t envelopeDivider = 0;
    // The envelope's decay level, on the kinds that have one (pulse and noise); each
    // walks it in its own place in the state.
    int32_t envelopeLevel = 0;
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

    // The volume envelope of the pulse and noise channels. Each clock counts the divider
    // down to the kind's lowest value; when it meets 0 the decay level steps down and
    // the divider reloads from `volume`; a halted length counter loops the level back
    // to 15. Called with the kind's own lowestEnvelopeDivider(), which a final kind
    // resolves at compile time.
    void clockVolumeEnvelope(int32_t lowestDivider) {
        if (envelopeDivider > lowestDivider) --envelopeDivider;
        if (!constantVolume && envelopeLevel != 0 && envelopeDivider == 0) {
            --envelopeLevel;
            envelopeDivider = volume;
        }
        if (lengthHalt && envelopeLevel == 0) envelopeLevel = 15;
    }
    // A length-counter load restarts the decay at 15.
    void restartEnvelope() {
        if (!constantVolume) envelopeLevel = 15;
    }
    // The level the channel plays at: its constant volume or the envelope's.
    int32_t envelopeVolume() const { return constantVolume ? volume : envelopeLevel; }

    // What follows from `timer` (the samples per step of the kind's wave), once it changed.
    virtual void updatePeriod() {}
    // The timer's low eight bits, from the third register of a pulse or triangle.
    void loadTimerLow(uint8_t value) {
        timer = (timer & 0x700) | value;
        updatePeriod();
    }
    // Its high three bits and a length-counter load, from the fourth.
    void loadTimerHigh(uint8_t value) {
        timer = (value & 0x07) << 8 | (timer & 0xFF);
        updatePeriod();
        lengthCounter = lengthTable[value >> 3];
    }

private:
    // The length table's largest load.
    static constexpr uint32_t longestLength = 254;
    // A divider is loaded with at most the volume + 1.
    static constexpr int32_t highestEnvelopeDivider = 16;
    // The largest period any channel kind loads into `timer` (the DMC's slowest rate).
    static constexpr int32_t longestTimer = 3424;
};

}  // namespace parvex
