#include "platform/OpenALStream.h"

#include <cstdio>

#include "apu/APU.h"

namespace parvex {

namespace {

constexpr std::size_t samplesPerBlock = APU::samplesPerFrame;
constexpr int16_t silence[samplesPerBlock] = {};

// Opens a device and reports it only when the device's error state is clean. The
// check reads the ALC error state: before any context is current, alGetError always
// reports AL_INVALID_OPERATION, whatever happened. Reading it also clears it.
ALCdevice* openDevice(const ALCchar* name) {
    ALCdevice* device = alcOpenDevice(name);
    const ALCenum error = alcGetError(device);
    if (device != nullptr && error != ALC_NO_ERROR) {
        alcCloseDevice(device);
        return nullptr;
    }
    return device;
}

}  // namespace

OpenALStream::~OpenALStream() { close(); }

void OpenALStream::close() {
    if (device == nullptr) return;
    if (context != nullptr) {
        alSourceStop(source);
        alDeleteSources(1, &source);
        alDeleteBuffers(bufferCount, buffers);
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context);
    }
    alcCloseDevice(device);
    device = nullptr;
    context = nullptr;
    source = 0;
    for (ALuint& buffer : buffers) buffer = 0;
}

bool OpenALStream::open() {
    // OpenAL Soft has no device of this name; its default device serves as well.
    device = openDevice("Generic Software");
    if (device == nullptr) device = openDevice(nullptr);
    if (device == nullptr) {
        std::fputs("Error initializing sound device context!\n", stdout);
        return false;
    }
    context = alcCreateContext(device, nullptr);
    alcMakeContextCurrent(context);

    const ALfloat origin[3] = {0.0f, 0.0f, 0.0f};
    const ALfloat orientation[6] = {0.0f, 0.0f, -1.0f, 0.0f, 1.0f, 0.0f};
    alListenerfv(AL_POSITION, origin);
    alListenerfv(AL_VELOCITY, origin);
    alListenerfv(AL_ORIENTATION, orientation);

    alGenSources(1, &source);
    alSourcef(source, AL_PITCH, 1.0f);
    alSourcef(source, AL_GAIN, 1.0f);
    alSourcefv(source, AL_POSITION, origin);
    alSourcefv(source, AL_VELOCITY, origin);
    alSourcei(source, AL_LOOPING, AL_FALSE);

    alGenBuffers(bufferCount, buffers);
    primeQueue();
    return true;
}

void OpenALStream::primeQueue() {
    for (const ALuint buffer : buffers) alBufferData(buffer, AL_FORMAT_MONO16, silence, sizeof silence, frequency);
    alSourceQueueBuffers(source, bufferCount, buffers);
    alSourcePlay(source);
}

// A stopped source has played every buffer it holds, so the whole queue comes back.
void OpenALStream::pause() {
    if (context == nullptr || paused) return;
    paused = true;
    alSourceStop(source);
    ALint queued = 0;
    alGetSourcei(source, AL_BUFFERS_QUEUED, &queued);
    ALuint returned[bufferCount] = {};
    if (queued > 0) alSourceUnqueueBuffers(source, queued < bufferCount ? queued : bufferCount, returned);
}

void OpenALStream::resume() {
    if (context == nullptr || !paused) return;
    paused = false;
    primeQueue();
}

// The oldest buffer comes back only once it has played; when none has, this block is
// dropped and the queue stays as it was.
void OpenALStream::play(const int16_t* samples, std::size_t count) {
    if (paused || context == nullptr) return;
    ALuint buffer = 0;
    alSourceUnqueueBuffers(source, 1, &buffer);
    if (buffer != 0) {
        alBufferData(buffer, AL_FORMAT_MONO16, samples, ALsizei(count * sizeof *samples), frequency);
        alSourceQueueBuffers(source, 1, &buffer);
    }
    ALint state = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    if (state != AL_PLAYING) alSourcePlay(source);
}

}  // namespace parvex
