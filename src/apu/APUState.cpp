// The audio unit's register file, frame sequencer and channels.
#include "app/StateReader.h"
#include "app/StateWriter.h"
#include "apu/APU.h"

namespace parvex {

void APU::saveState(StateWriter& out) const {
    for (const auto& channel : channels) channel->saveState(out);
    out.field(status);
    out.field(frameStep);
}

void APU::loadState(StateReader& in) {
    for (const auto& channel : channels) channel->loadState(in);
    in.field(status, "audio status register");
    in.field(frameStep, "frame sequencer step");
}

}  // namespace parvex
