#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "apu/AudioStream.h"

namespace parvex {

// Keeps every block the audio unit mixes, and writes them as a mono 16-bit
// 44100 Hz WAV file. Opens no device.
class WavRecorder final : public IAudioStream {
public:
    explicit WavRecorder(uint64_t expectedFrames);
    bool open() override { return true; }
    void play(const int16_t* samples, std::size_t count) override;
    bool write(const std::string& path) const;
    const std::vector<int16_t>& samples() const { return recorded; }

private:
    std::vector<int16_t> recorded;
};

}  // namespace parvex
