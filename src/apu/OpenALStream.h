#pragma once
#include "apu/AudioStream.h"

namespace parvex {

// Placeholder until the OpenAL stream lands.
class OpenALStream final : public IAudioStream {
public:
    bool open() override { return false; }
    void play(const int16_t*, std::size_t) override {}
};

}  // namespace parvex
