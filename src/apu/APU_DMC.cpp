/*
 * Decodes the delta-modulation registers and makes one level per output sample. The writes set the
 * rate, the first bits, the start address and the length. nextSample then fetches bytes through
 * the emulator's bus and moves the level by each bit.
 */
#include "apu/APU_DMC.h"

#include "app/Emulator.h"

namespace parvex {

APU_DMC::APU_DMC(Emulator& emulator, double sampleRate) : Serializable(sampleRate), emulator(emulator) {}

void APU_DMC::writeRegister0(uint8_t value) {
    loop = (value & 0x40) != 0;
    timer = rateTable[value & 0x0F];
    // Rate index 0 gives 1789772 / 3425 = 522 bytes per second, so 44100 / 522 is about 84.5
    // samples per byte.
    const uint32_t byteFrequency = cpuClock / uint32_t(timer + 1);
    samplesPerByte = sampleRate / double(byteFrequency);
}

void APU_DMC::writeRegister1(uint8_t value) {
    shiftRegister = value & 0x7F;
    bitsRemaining = 8;
}

void APU_DMC::writeRegister2(uint8_t value) {
    // $C000 plus 64 per step: $FF gives $FFC0.
    sampleAddress = uint16_t(0xC000 + value * 64);
    currentAddress = sampleAddress;
}

void APU_DMC::writeRegister3(uint8_t value) {
    // $00 gives 1 byte and $FF gives 4081.
    sampleLength = value * 16 + 1;
    bytesRemaining = sampleLength;
}

void APU_DMC::clockLinearCounter() {}

void APU_DMC::clockEnvelope() {}

void APU_DMC::clockSweep() {}

// Bits are used one per output sample; the rate only decides when the next byte may
// be fetched, and only once the previous byte's bits are used up.
int32_t APU_DMC::nextSample() {
    byteAccumulator += 1.0;
    if (byteAccumulator > samplesPerByte) {
        byteAccumulator -= samplesPerByte;
        // With no bytes left, the level holds and no bit is used.
        if (bytesRemaining <= 0) return int32_t(outputLevel * 48);
        if (bitsRemaining == 0) {
            shiftRegister = emulator.busRead(currentAddress);
            ++currentAddress;
            --bytesRemaining;
            bitsRemaining = 8;
            if (loop && bytesRemaining <= 0) {
                bytesRemaining = sampleLength;
                currentAddress = sampleAddress;
            }
        }
    }
    // A set bit raises the level by two up to 126, and a clear bit lowers it by two. The output is
    // the level times 48.
    if (bytesRemaining > 0 && shiftRegister != 0) {
        if ((shiftRegister & 1) != 0) {
            if (outputLevel < 126) outputLevel += 2;
        } else if (outputLevel > 1) {
            outputLevel -= 2;
        }
        --bitsRemaining;
        shiftRegister >>= 1;
    }
    return int32_t(outputLevel * 48);
}

}  // namespace parvex
