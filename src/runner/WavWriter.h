#pragma once
#include <cstddef>
#include <cstdint>

#include "apu/APU.h"
#include "host/AudioStream.h"
#include "runner/OutputBuffer.h"

namespace parvex {

class AtomicFile;

// Streams the mixed blocks into a mono 16-bit 44100 Hz WAV file as they come, in
// constant memory. The header announces the expected length at the start, so the file
// is right even where it cannot be rewritten (a pipe); a recording of another length
// gets its sizes rewritten in place by `finish`. Opens no device.
class WavWriter final : public IAudioStream {
public:
    static constexpr uint64_t headerBytes = 44;
    // The sizes in a WAV header are 32-bit: the RIFF size (36 + data bytes) must fit.
    static constexpr uint64_t maxSamples = (0xFFFFFFFFull - (headerBytes - 8)) / 2;
    static constexpr uint64_t maxFrames = maxSamples / uint64_t(APU::samplesPerFrame);

    explicit WavWriter(AtomicFile& file);

    // Writes the header for `expectedSamples` samples (at most maxSamples).
    bool begin(uint64_t expectedSamples);
    bool open() override { return true; }
    void play(const int16_t* samples, std::size_t count) override;
    // Writes what is buffered and corrects the header's sizes if need be. False when
    // the file failed or the recording passed maxSamples.
    bool finish();

    // True when more samples came than a WAV file can hold; none past the limit are kept.
    bool tooLong() const { return overflowed; }
    uint64_t samplesWritten() const { return written; }

private:
    AtomicFile& file;
    OutputBuffer out;
    uint64_t announced = 0;
    uint64_t written = 0;
    bool overflowed = false;
};

}  // namespace parvex
