/*
 * Saves and loads the noise channel after the shared channel fields, in one fixed order. The
 * reader expects the order the writer uses. Only the envelope level gets a range check, 0-15,
 * because it is multiplied into the mix.
 */
#include <cstdint>

#include "app/StateReader.h"
#include "app/StateWriter.h"
#include "apu/APU_Noise.h"

namespace parvex {

void APU_Noise::saveState(StateWriter& out) const {
    APUChannel::saveState(out);
    out.field(shortMode);
    out.field(samplesPerShift);
    out.field(envelopeLevel);
    out.field(shiftRegister);
    out.field(shiftAccumulator);
}

void APU_Noise::loadState(StateReader& in) {
    APUChannel::loadState(in);
    in.field(shortMode, "noise mode flag");
    in.field(samplesPerShift, "noise shift length");
    in.field(envelopeLevel, 0, 15, "envelope level");
    in.field(shiftRegister, "noise shift register");
    in.field(shiftAccumulator, "noise accumulator");
}

// This divider runs on below 0 down to its floor (see clockEnvelope).
int32_t APU_Noise::lowestEnvelopeDivider() const { return INT32_MIN; }

}  // namespace parvex
