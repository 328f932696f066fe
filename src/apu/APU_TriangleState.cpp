/*
 * Saves the triangle's reload value, linear counter, step length and sequence position after the
 * base channel fields, and loads them back in that order with the counters bounded to 0-127 and
 * the position to 0-31.
 */
#include "app/StateReader.h"
#include "app/StateWriter.h"
#include "apu/APU_Triangle.h"

namespace parvex {

void APU_Triangle::saveState(StateWriter& out) const {
    APUChannel::saveState(out);
    out.field(linearReload);
    out.field(linearCounter);
    out.field(samplesPerStep);
    out.field(sequencePos);
}

void APU_Triangle::loadState(StateReader& in) {
    APUChannel::loadState(in);
    in.field(linearReload, 0, 127, "linear counter reload");
    in.field(linearCounter, 0, 127, "linear counter");
    in.field(samplesPerStep, "triangle step length");
    // An index into the 32-step sequence.
    in.field(sequencePos, 0, 31, "triangle sequence position");
}

}  // namespace parvex
