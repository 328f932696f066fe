#pragma once
#include <al.h>
#include <alc.h>

#include <cstddef>
#include <cstdint>

#include "host/AudioStream.h"

namespace parvex {

// The sound output through OpenAL: one mono 16-bit 44100 Hz source fed by a queue of
// five one-frame buffers, one refilled per frame.
class OpenALStream final : public IAudioStream {
public:
    static constexpr int bufferCount = 5;
    static constexpr ALsizei frequency = 44100;

    OpenALStream() = default;
    ~OpenALStream() override;
    OpenALStream(const OpenALStream&) = delete;
    OpenALStream& operator=(const OpenALStream&) = delete;

    bool open() override;
    void play(const int16_t* samples, std::size_t count) override;
    void pause() override;
    void resume() override;
    // Stops the source and releases it, its buffers, the context and the device;
    // afterwards nothing is open. Also done on destruction.
    void close();

    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    ALuint source = 0;
    ALuint buffers[bufferCount] = {};
    bool paused = false;

private:
    // Five buffers of silence queued and playing, as at opening.
    void primeQueue();
};

}  // namespace parvex
