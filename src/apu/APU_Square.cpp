/*
 * Runs a pulse channel. Register writes set the volume, duty, sweep and 11-bit timer, and the
 * frame sequencer clocks the envelope and the sweep. nextSample turns the period into a square
 * wave at the output rate by alternating a silent span and a sounding span.
 */
#include "apu/APU_Square.h"

namespace parvex {

APU_Square::APU_Square(uint8_t index, double sampleRate) : Serializable(sampleRate), index(index) {}

void APU_Square::writeRegister0(uint8_t value) {
    volume = value & 0x0F;
    envelopeDivider = volume + 1;
    constantVolume = (value & 0x10) != 0;
    dutyFraction = dutyFractions[value >> 6];
    lengthHalt = (value & 0x20) != 0;
}

void APU_Square::writeRegister1(uint8_t value) {
    sweepShift = value & 0x07;
    sweepNegate = (value & 0x08) != 0;
    // Bits 6-4 plus one give a sweep period of 1-8.
    sweepPeriod = ((value >> 4) & 0x07) + 1;
    sweepDivider = sweepPeriod;
    sweepEnabled = (value & 0x80) != 0;
}

void APU_Square::writeRegister2(uint8_t value) { loadTimerLow(value); }

void APU_Square::writeRegister3(uint8_t value) {
    loadTimerHigh(value);
    restartEnvelope();
}

void APU_Square::clockEnvelope() { clockVolumeEnvelope(lowestEnvelopeDivider()); }

void APU_Square::clockSweep() {
    if (sweepDivider != 0) --sweepDivider;
    if (sweepDivider != 0 || !sweepEnabled || sweepShift == 0 || lengthCounter == 0) return;
    sweepDivider = sweepPeriod;
    // Timers below 8 are left alone, but the divider still reloads.
    if (timer < 8) return;
    const int32_t amount = timer >> sweepShift;
    // Pulse 1 negates in ones' complement, pulse 2 in two's complement.
    const int32_t change = !sweepNegate ? amount : index == 0 ? -amount - 1 : -amount;
    const int32_t target = timer + change;
    // For example, timer 100 with shift 1 negated on pulse 1 gives 100 - 51 = 49. A target outside
    // 9-2047 turns the sweep off instead.
    if (target >= 9 && target <= 2047) {
        timer = target;
        updatePeriod();
    } else {
        sweepEnabled = false;
    }
}

int32_t APU_Square::nextSample() {
    if (lengthCounter == 0) return 0;
    accumulator += 1.0;
    // Subtracting the span keeps the overshoot, so the average period stays exact.
    if (silentPhase) {
        const double silentLength = samplesPerPeriod * dutyFraction;
        if (accumulator > silentLength) {
            silentPhase = false;
            accumulator -= silentLength;
        }
    } else {
        const double soundingLength = (1.0 - dutyFraction) * samplesPerPeriod;
        if (accumulator > soundingLength) {
            silentPhase = true;
            accumulator -= soundingLength;
        }
    }
    if (silentPhase) return 0;
    return envelopeVolume() * 64;
}

void APU_Square::updatePeriod() {
    // Timer 253 gives 1789772 / 254 = 7046, and shifting right by 4 gives 440 Hz, which is about
    // 100.2 samples per period.
    const uint32_t frequency = cpuClock / uint32_t(timer + 1) >> 4;
    samplesPerPeriod = sampleRate / double(frequency);
}

}  // namespace parvex
