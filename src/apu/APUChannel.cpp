#include "apu/APUChannel.h"

namespace parvex {

APUChannel::APUChannel(double sampleRate) : sampleRate(sampleRate) {}

APUChannel::~APUChannel() = default;

void APUChannel::clockVolumeEnvelope() {
    if (envelopeDivider > lowestEnvelopeDivider()) --envelopeDivider;
    if (!constantVolume && envelopeLevel != 0 && envelopeDivider == 0) {
        --envelopeLevel;
        envelopeDivider = volume;
    }
    if (lengthHalt && envelopeLevel == 0) envelopeLevel = 15;
}

}  // namespace parvex
