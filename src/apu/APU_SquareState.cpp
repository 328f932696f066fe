/*
 * Writes the square channel's state after the shared channel fields and reads it back in the same
 * order, with the sweep period and divider bounded to 0-8 and the envelope level to 0-15.
 */
#include "app/StateReader.h"
#include "app/StateWriter.h"
#include "apu/APU_Square.h"

namespace parvex {

// The channel's index is fixed at construction and not saved.
void APU_Square::saveState(StateWriter& out) const {
    APUChannel::saveState(out);
    out.field(dutyFraction);
    out.field(sweepPeriod);
    out.field(sweepDivider);
    out.field(sweepNegate);
    out.field(sweepEnabled);
    out.field(samplesPerPeriod);
    out.field(envelopeLevel);
    out.field(silentPhase);
}

void APU_Square::loadState(StateReader& in) {
    // The base channel's fields come first on both sides, so the square's own fields follow them
    // in the stream.
    APUChannel::loadState(in);
    in.field(dutyFraction, "pulse duty");
    in.field(sweepPeriod, 0, 8, "sweep period");
    in.field(sweepDivider, 0, 8, "sweep divider");
    in.field(sweepNegate, "sweep negate flag");
    in.field(sweepEnabled, "sweep enable flag");
    in.field(samplesPerPeriod, "pulse period");
    in.field(envelopeLevel, 0, 15, "envelope level");
    in.field(silentPhase, "pulse phase");
}

}  // namespace parvex
