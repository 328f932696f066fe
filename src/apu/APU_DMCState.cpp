/*
 * Saves and loads the delta-modulation channel. The shared channel fields come first, then its
 * own, in one fixed order that loading must read exactly as saving writes. Counts and the level
 * are checked against their ranges.
 */
#include "app/StateReader.h"
#include "app/StateWriter.h"
#include "apu/APU_DMC.h"

namespace parvex {

namespace {
// $4013 = $FF: 255 x 16 + 1 bytes.
constexpr int32_t longestSample = 4081;
}  // namespace

void APU_DMC::saveState(StateWriter& out) const {
    APUChannel::saveState(out);
    out.field(loop);
    out.field(samplesPerByte);
    out.field(shiftRegister);
    out.field(bitsRemaining);
    out.field(currentAddress);
    out.field(sampleAddress);
    out.field(bytesRemaining);
    out.field(sampleLength);
    out.field(outputLevel);
    out.field(byteAccumulator);
}

void APU_DMC::loadState(StateReader& in) {
    APUChannel::loadState(in);
    in.field(loop, "sample loop flag");
    in.field(samplesPerByte, "sample byte length");
    in.field(shiftRegister, "sample shift register");
    in.field(bitsRemaining, 0, 8, "sample bit count");
    in.field(currentAddress, "sample address");
    in.field(sampleAddress, "sample start address");
    // Byte counts are held to 0-4081, the longest length a $4013 write can give.
    in.field(bytesRemaining, 0, longestSample, "sample bytes remaining");
    in.field(sampleLength, 0, longestSample, "sample length");
    // Keeping the level within 0-127 bounds its share of the mix at 127 x 48.
    in.field(outputLevel, 0, 127, "delta level");
    in.field(byteAccumulator, "sample accumulator");
}

}  // namespace parvex
