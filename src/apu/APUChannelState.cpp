// The fields every channel kind shares. Levels are held to their 4-bit range: they
// are multiplied into the mix, which must not overflow.
#include "app/StateReader.h"
#include "app/StateWriter.h"
#include "apu/APUChannel.h"

namespace parvex {

namespace {
// The length table's largest load.
constexpr uint32_t longestLength = 254;
// A divider is loaded with at most the volume + 1.
constexpr int32_t highestEnvelopeDivider = 16;
// The largest period any channel kind loads into `timer` (the DMC's slowest rate).
constexpr int32_t longestTimer = 3424;
}  // namespace

void APUChannel::saveState(StateWriter& out) const {
    out.field(volume);
    out.field(envelopeDivider);
    out.field(constantVolume);
    out.field(enabled);
    out.field(lengthHalt);
    out.field(sweepShift);
    out.field(timer);
    out.field(lengthCounter);
    out.field(accumulator);
}

void APUChannel::loadState(StateReader& in) {
    in.field(volume, 0, 15, "channel volume");
    in.field(envelopeDivider, lowestEnvelopeDivider(), highestEnvelopeDivider, "envelope divider");
    in.field(constantVolume, "constant volume flag");
    in.field(enabled, "channel enable flag");
    in.field(lengthHalt, "length halt flag");
    in.field(sweepShift, 0, 7, "sweep shift");
    in.field(timer, 0, longestTimer, "channel timer");
    in.field(lengthCounter, 0, longestLength, "length counter");
    in.field(accumulator, "channel accumulator");
}

}  // namespace parvex
