#include "apu/APU_Noise.h"

#include <cstdint>

namespace parvex {

APU_Noise::APU_Noise(double sampleRate) : Serializable(sampleRate) {}

void APU_Noise::writeRegister0(uint8_t value) {
    volume = value & 0x0F;
    envelopeDivider = volume;
    constantVolume = (value & 0x10) != 0;
    lengthHalt = (value & 0x20) != 0;
}

void APU_Noise::writeRegister1(uint8_t value) {
    timer = periodTable[value & 0x0F];
    updatePeriod();
    shortMode = (value & 0x80) != 0;
}

void APU_Noise::writeRegister2(uint8_t value) {
    lengthCounter = lengthTable[value >> 3];
    restartEnvelope();
}

void APU_Noise::clockEnvelope() { clockVolumeEnvelope(lowestEnvelopeDivider()); }

int32_t APU_Noise::nextSample() {
    if (lengthCounter == 0 || !enabled) return 0;
    shiftAccumulator += 1.0;
    if (shiftAccumulator >= samplesPerShift) {
        shiftAccumulator -= samplesPerShift;
        const uint32_t feedback = (shiftRegister >> 14 ^ shiftRegister >> (shortMode ? 8 : 13)) & 1;
        shiftRegister = shiftRegister << 1 | feedback;
    }
    return int32_t(shiftRegister & 1) * 32 * envelopeVolume();
}

// This divider runs on below 0, so with `volume` 0 it never meets 0 again and the
// level stands still until the next $400C write. The floor only keeps months of
// running from overflowing it.
int32_t APU_Noise::lowestEnvelopeDivider() const { return INT32_MIN; }

void APU_Noise::updatePeriod() {
    const uint32_t frequency = cpuClock / uint32_t(timer + 1) >> 4;
    samplesPerShift = sampleRate / double(frequency);
}

}  // namespace parvex
