/*
 * Emulates the triangle channel: register writes set the length halt, the linear reload and an
 * 11-bit timer, and nextSample walks the 32-entry sequence at a rate derived from that timer. A
 * write to register 3 reloads both counters; clockLinearCounter only counts one down, and the
 * envelope and sweep clocks do nothing.
 */
#include "apu/APU_Triangle.h"

namespace parvex {

APU_Triangle::APU_Triangle(double sampleRate) : Serializable(sampleRate) {}

void APU_Triangle::writeRegister0(uint8_t value) {
    lengthHalt = (value & 0x80) != 0;
    linearReload = value & 0x7F;
}

void APU_Triangle::writeRegister1(uint8_t) {}

void APU_Triangle::writeRegister2(uint8_t value) {
    timer = (timer & 0x700) | value;
    updatePeriod();
}

void APU_Triangle::writeRegister3(uint8_t value) {
    // Bits 0-2 become timer bits 8-10; for example, value $03 over a low byte of $FF gives timer
    // $3FF.
    timer = (value & 0x07) << 8 | (timer & 0xFF);
    updatePeriod();
    lengthCounter = lengthTable[value >> 3];
    linearCounter = linearReload;
}

// The control flag does not hold the linear counter: it always runs down to 0.
void APU_Triangle::clockLinearCounter() {
    if (linearCounter > 0) --linearCounter;
}

void APU_Triangle::clockEnvelope() {}

void APU_Triangle::clockSweep() {}

int32_t APU_Triangle::nextSample() {
    if (lengthCounter == 0 || linearCounter <= 0 || timer <= 0) return 0;
    accumulator += 1.0;
    // The accumulator counts output samples; each pass of samplesPerStep advances one step and
    // keeps the fractional remainder.
    if (accumulator >= samplesPerStep) {
        accumulator -= samplesPerStep;
        sequencePos = (sequencePos + 1) & 31;
    }
    return sequence[sequencePos] * 64;
}

void APU_Triangle::updatePeriod() {
    const uint32_t frequency = cpuClock / uint32_t(timer + 1);
    samplesPerStep = sampleRate / double(frequency);
}

}  // namespace parvex
