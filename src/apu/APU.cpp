// Placeholder until the audio unit lands.
#include "apu/APU.h"

#include "app/Emulator.h"

namespace parvex {

class APUChannel {
public:
    virtual ~APUChannel() = default;
};

APU::APU(Emulator& emulator) : emulator(emulator) { streamOpened = emulator.host.audio.open(); }
APU::~APU() = default;
void APU::writeChannelRegister(uint8_t, int32_t, uint8_t) {}
void APU::writeStatus(uint8_t value) { status = value; }
void APU::clockFrameSequencer() {}
void APU::runFrame() {
    if (streamOpened) emulator.host.audio.play(sampleBlock, samplesPerFrame);
}

}  // namespace parvex
